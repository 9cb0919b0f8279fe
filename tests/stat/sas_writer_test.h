/*
 * Gives the SAS tests their shared parts: a description of each writer that serves as test
 * parameter and builds its XML element, and a fixture that makes wide tables and reads written
 * files back through pandas.
 */
#pragma once

#include "tests/support/action_test.h"

struct SasFormat {
    QString action;
    QString file;
    std::string name; ///< in messages

    QString element(const QString& attributes = {}, const QString& children = {}) const
    {
        // Passing all four to one `arg` call replaces them in a single pass, so a '%' in an
        // attribute is not taken for a marker.
        return QString("<%1 fileName='%2' %3>%4</%1>").arg(action, file, attributes, children);
    }

    // GoogleTest uses this to print the parameter when a test fails.
    friend std::ostream& operator<<(std::ostream& stream, const SasFormat& format) { return stream << format.name; }
};

inline const SasFormat sas7bdatFormat{"writeSAS", "t.sas7bdat", "SAS"};
inline const SasFormat xptFormat{"writeSASXPT", "t.xpt", "SAS XPT"};

inline QString widthOf(const QString& column, int bytes)
{
    return QString("<StringColDef><CD n='%1' l='%2'/></StringColDef>").arg(column, QString::number(bytes));
}

class SasWriterTest : public ActionTest {
protected:
    /// One row of keys, in columns named like c0000007.
    QString wideTable(int columns, int nameLength)
    {
        // `nameLength` includes the leading c: column 7 at length 8 becomes c0000007. Numbers with
        // more digits are not cut.
        QStringList names;
        for (int column = 0; column < columns; ++column)
            names.append("c" + QString::number(column).rightJustified(nameLength - 1, '0'));
        const QString csv = names.join(',') + "\n" + QStringList(columns, "1").join(',') + "\n";
        return table(csv.toStdString(), QString(columns, 'K'));
    }

    /// The table as CSV text.
    std::string readWithPandas(const QString& file) const
    {
        // The text of the script is handed over, with the file as its argument.
        return python(QString::fromStdString(readFile(sourcePath("tests/stat/sas_to_csv.py"))), {file});
    }
};
