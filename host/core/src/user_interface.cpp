/*
 * Gives an interface its default behaviour: messages go to standard error, files open through the
 * desktop, and choices are made in dialogs. An object puts itself in charge when constructed and
 * hands back to the one before it when destroyed; current answers the one in charge.
 */
#include "dialogs/column_dialog.h"

#include <varnoque/user_interface.h>

#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QUrl>

#include <atomic>
#include <cstdio>

namespace {

std::atomic<UserInterface*> inCharge = nullptr;

} // namespace

UserInterface::UserInterface() : previous_(inCharge.exchange(this)) {}

// Objects must be destroyed in the reverse order of their construction, or inCharge would end up
// pointing at one that is gone.
UserInterface::~UserInterface()
{
    inCharge = previous_;
}

UserInterface& UserInterface::current()
{
    // The constructor of the static object enters it in inCharge, so the pointer is set before it
    // is dereferenced.
    if (inCharge == nullptr)
        static UserInterface plain;
    return *inCharge;
}

void UserInterface::log(LogLevel /*level*/, const QString& text)
{
    const QByteArray line = text.trimmed().toUtf8() + '\n';
    std::fwrite(line.constData(), 1, line.size(), stderr);
}

void UserInterface::download(const QString& fileName)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

void UserInterface::showHelp(const QString& page)
{
    log(LogLevel::Info, QString("The help page '%1' comes with the full application.").arg(page));
}

std::optional<QStringList> UserInterface::chooseColumns(QWidget* parent, const ColumnOffer& offer)
{
    ColumnDialog dialog(parent, offer);
    return dialog.exec() == QDialog::Accepted ? std::optional(dialog.choice()) : std::nullopt;
}

QString UserInterface::chooseFile(QWidget* parent, const FileRequest& request)
{
    return request.purpose == FileRequest::Purpose::Open
               ? QFileDialog::getOpenFileName(parent, request.title, request.start, request.filter)
               : QFileDialog::getSaveFileName(parent, request.title, request.start, request.filter);
}

QString UserInterface::chooseArchiveEntry(QWidget* parent, const QStringList& entries, const QString& current)
{
    // indexOf answers -1 when the current entry is not in the list; the first one is preselected
    // then.
    const int preselected = static_cast<int>(std::max<qsizetype>(entries.indexOf(current), 0));
    bool accepted = false;
    const QString entry =
        QInputDialog::getItem(parent, "Browse archive", "File in the archive:", entries, preselected, false, &accepted);
    return accepted ? entry : QString();
}
