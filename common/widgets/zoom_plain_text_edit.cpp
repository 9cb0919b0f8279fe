/*
 * Changes the document's default font by two points for each wheel event with Ctrl, and leaves
 * other wheel events to the base class.
 */
#include "common/widgets/zoom_plain_text_edit.h"

void ZoomPlainTextEdit::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() != Qt::ControlModifier) {
        QPlainTextEdit::wheelEvent(event);
        return;
    }
    constexpr int tooSmall = 8;
    constexpr int step = 2;
    QFont zoomed = document()->defaultFont();
    const int size = std::max(zoomed.pointSize(), tooSmall) + (event->angleDelta().y() > 0 ? step : -step);
    // From 10 points a step down gives 8, which is refused.
    if (size > tooSmall) {
        zoomed.setPointSize(size);
        document()->setDefaultFont(zoomed);
    }
}
