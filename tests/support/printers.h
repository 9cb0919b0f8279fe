/*
 * GoogleTest finds these overloads by argument type; a null QString prints differently from an
 * empty one.
 */
#pragma once

#include <QStringList>

#include <ostream>

// How GoogleTest shows Qt's texts.

inline void PrintTo(const QString& text, std::ostream* stream)
{
    *stream << (text.isNull() ? "(null)" : '"' + text.toStdString() + '"');
}

inline void PrintTo(const QByteArray& bytes, std::ostream* stream)
{
    *stream << '"' << bytes.toStdString() << '"';
}
