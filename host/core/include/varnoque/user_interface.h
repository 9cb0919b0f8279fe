#pragma once

#include <varnoque/main_ui.h>

#include <optional>

struct ColumnOffer {
    QStringList names;
    QList<MetaType> types;
    QStringList current;
    bool several = false;
};

struct FileRequest {
    enum class Purpose { Open, Save };

    Purpose purpose = Purpose::Open;
    QString title;
    QString start;
    QString filter;
};

/// What stands behind MainUI and the dialogs. As it is, it logs to standard error and asks through real dialogs; a
/// window or a test overrides what it needs. An object is in charge from its construction to its destruction.
class VARNOQUE_API UserInterface {
public:
    UserInterface();
    virtual ~UserInterface();
    Q_DISABLE_COPY_MOVE(UserInterface)

    static UserInterface& current();

    // Called from any thread.
    virtual void log(LogLevel level, const QString& text);
    virtual bool givesUpOnFullDisk(const QString& /*fileName*/, qint64 /*bytes*/) { return true; }
    virtual void refreshPanel(ActionItem* /*action*/) {}

    virtual void documentWasModified() {}
    virtual void propertiesChanged() { documentWasModified(); }
    virtual void invalidate() {}
    /// A run that a panel started uses the actions from another thread until this is called again with false.
    virtual void setBusy(bool /*busy*/) {}
    virtual VarnoqueGraph* editedGraph() { return nullptr; }
    virtual bool isWebOn() const { return false; }
    virtual void download(const QString& fileName);
    virtual void showHelp(const QString& page);

    // Each answers nothing, or the empty text, when the user cancels.
    virtual std::optional<QStringList> chooseColumns(QWidget* parent, const ColumnOffer& offer);
    virtual QString chooseFile(QWidget* parent, const FileRequest& request);
    virtual QString chooseArchiveEntry(QWidget* parent, const QStringList& entries, const QString& current);

private:
    UserInterface* previous_;
};
