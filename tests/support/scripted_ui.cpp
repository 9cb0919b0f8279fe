/*
 * Records what actions and panels report and answers their questions from fields that the test
 * sets beforehand. Only the log is guarded by a mutex.
 */
#include "tests/support/scripted_ui.h"

#include <QCoreApplication>

std::string ScriptedUi::takeLog()
{
    const std::lock_guard lock(logMutex_);
    // The exchange empties the log under the same lock, so no message is lost or returned twice.
    return std::exchange(log_, {});
}

void ScriptedUi::log(LogLevel level, const QString& text)
{
    const char* mark = level == LogLevel::Error ? "E " : level == LogLevel::Warning ? "W " : "I ";
    const std::lock_guard lock(logMutex_);
    log_ += mark + text.trimmed().toStdString() + '\n';
}

bool ScriptedUi::givesUpOnFullDisk(const QString& /*fileName*/, qint64 /*bytes*/)
{
    // With writeRetries at 2, the first two calls ask for another try and the third gives up.
    if (writeRetries == 0)
        return true;
    --writeRetries;
    return false;
}

void ScriptedUi::refreshPanel(ActionItem* /*action*/)
{
    // Going through qApp runs the callback in the application's thread: at once when called from
    // there, otherwise queued for its event loop.
    if (onRefreshPanel)
        QMetaObject::invokeMethod(qApp, onRefreshPanel);
}

void ScriptedUi::propertiesChanged()
{
    ++propertyChanges;
    UserInterface::propertiesChanged();
}

std::optional<QStringList> ScriptedUi::chooseColumns(QWidget* /*parent*/, const ColumnOffer& offer)
{
    lastColumnOffer = offer;
    return columnAnswer;
}

QString ScriptedUi::chooseFile(QWidget* /*parent*/, const FileRequest& request)
{
    lastFileRequest = request;
    return fileAnswer;
}

QString ScriptedUi::chooseArchiveEntry(QWidget* /*parent*/, const QStringList& entries, const QString& /*current*/)
{
    lastArchiveEntries = entries;
    return archiveEntryAnswer;
}
