/*
 * Hands targets to the desktop, directly or when a chosen viewer does not start.
 */
#include "common/widgets/shell_open.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

void shellOpen(const QString& target)
{
    if (target.isEmpty())
        return;
    // A scheme of one letter is a drive.
    const QUrl link(target);
    // "C:/a.txt" has the scheme "c" and "notes.txt" none, so both go as local files; "https:" goes
    // as a link.
    QDesktopServices::openUrl(link.scheme().size() > 1 ? link : QUrl::fromLocalFile(target));
}

void openInViewer(const QString& program, const QString& file)
{
    if (!QFileInfo(program).isExecutable() || !QProcess::startDetached(program, {file}))
        shellOpen(file);
}
