#pragma once

#include <varnoque/user_interface.h>

#include <mutex>
#include <string>

/// Stands in for the user: records what the application is told, and answers its dialogs as the test has said.
class ScriptedUi final : public UserInterface {
public:
    /// The messages since the last call: each trimmed, after "E ", "W " or "I " and before a line feed.
    std::string takeLog();

    // Answers. Left as they are, the user cancels.
    std::optional<QStringList> columnAnswer;
    QString fileAnswer;
    QString archiveEntryAnswer;
    /// How often the user has a failed write tried again.
    int writeRetries = 0;
    bool webOn = false;
    VarnoqueGraph* graph = nullptr;
    std::function<void()> onRefreshPanel;

    // What has happened.
    ColumnOffer lastColumnOffer;
    FileRequest lastFileRequest;
    QStringList lastArchiveEntries;
    QStringList downloads;
    QStringList helpPages;
    int modifications = 0; ///< property changes included
    int propertyChanges = 0;
    int invalidations = 0;
    bool busy = false;

private:
    void log(LogLevel level, const QString& text) override;
    bool givesUpOnFullDisk(const QString& fileName, qint64 bytes) override;
    void refreshPanel(ActionItem* action) override;
    void documentWasModified() override { ++modifications; }
    void propertiesChanged() override;
    void invalidate() override { ++invalidations; }
    void setBusy(bool isBusy) override { busy = isBusy; }
    VarnoqueGraph* editedGraph() override { return graph; }
    bool isWebOn() const override { return webOn; }
    void download(const QString& fileName) override { downloads.append(fileName); }
    void showHelp(const QString& page) override { helpPages.append(page); }
    std::optional<QStringList> chooseColumns(QWidget* parent, const ColumnOffer& offer) override;
    QString chooseFile(QWidget* parent, const FileRequest& request) override;
    QString chooseArchiveEntry(QWidget* parent, const QStringList& entries, const QString& current) override;

    std::mutex logMutex_;
    std::string log_;
};
