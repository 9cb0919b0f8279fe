#pragma once

#include <QPlainTextEdit>

/// A text editor whose font follows Ctrl and the mouse wheel.
class ZoomPlainTextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void wheelEvent(QWheelEvent* event) override;
};
