#pragma once

#include <varnoque/action_item.h>
#include <varnoque/panels.h>

#include <QScopedValueRollback>

class QAbstractButton;

/// How the application is told of an edit.
enum class Notify {
    Modified,  ///< MainUI::documentWasModified
    Properties ///< propertiesChanged: the output columns may be others now
};

/// Which remembered folder a file dialog starts in when there is no file name yet, and updates.
enum class Folder { DataRead, DataWrite, Other };

/// The base of this plug-in's panels: what their slots do, so that each can be a line or two.
class ActionPanel : public UpdateClassWidget {
    Q_OBJECT

public:
    /// While the result lives, `store` ignores what the widgets signal: they are being filled from the action.
    [[nodiscard]] QScopedValueRollback<bool> refreshing() { return QScopedValueRollback(refreshing_, true); }
    bool isRefreshing() const { return refreshing_; }

    /// Stores a value that differs, unless refreshing, and tells the application. Answers whether it did.
    template <typename Field, typename Value>
    bool store(Field& field, const Value& value, std::optional<Notify> how = {})
    {
        if (refreshing_ || field == static_cast<Field>(value))
            return false;
        storeAlways(field, value, how);
        return true;
    }

    /// For clicks, which only the user makes, where even an unchanged value counts as an edit.
    template <typename Field, typename Value>
    void storeAlways(Field& field, const Value& value, std::optional<Notify> how = {})
    {
        field = static_cast<Field>(value);
        notify(how);
    }

    /// Without `how`, in the panel's usual way.
    void notify(std::optional<Notify> how = {});

    /// Like store, and remembers the file's folder.
    bool storeFileName(QString& field, const QString& name, Folder folder);
    // File dialogs, starting at the file `current`. They remember the chosen file's folder and answer its contracted
    // name; nothing when the user cancels.
    std::optional<QString> browseToOpen(const QString& current, const QString& title, const QString& filter,
                                        Folder folder = Folder::DataRead);
    std::optional<QString> browseToSave(const QString& current, const QString& title, const QString& filter,
                                        Folder folder = Folder::DataWrite);

    // Column pickers over an input pin; nothing when the user cancels.
    std::optional<QString> chooseColumn(const QString& current, int pin = 0);
    std::optional<QStringList> chooseColumns(const QStringList& current, int pin = 0);
    // The same for a button that shows a parameter: a confirmed choice is stored, shown and told of.
    bool pickColumn(QString& field, QAbstractButton* button, std::optional<Notify> how = {});
    bool pickColumns(QStringList& field, QAbstractButton* button, std::optional<Notify> how = {});
    /// Edits a text in the free-text dialog, and shows its preview on the button.
    bool editFreeText(QString& field, QAbstractButton* button, std::optional<Notify> how = {});

    // What links do with a file-name parameter.
    void openFile(const QString& name) const;
    void openFolderOf(const QString& name) const;
    /// `program` is relative to the application's folder.
    void openFileWith(const QString& program, const QString& name) const;
    /// The links of a file with a viewer: "#1" opens the file, "#2" opens it in `viewer`, any other its folder.
    void openByLink(const QString& link, const QString& name, const QString& viewer) const;
    void download(const QString& name) const;

protected:
    ActionPanel(QWidget* parent, ActionItem& action, Notify usual);

private:
    QString startOfBrowsing(const QString& current, Folder folder) const;
    std::optional<QString> acceptBrowsed(const QString& chosen, Folder folder);
    void rememberFolder(const QString& file, Folder folder);

    ActionItem& editedAction_;
    Notify usual_;
    bool refreshing_ = false;
};

/// Whether the user has typed into `editor`, a line edit, spin box or editable combo box, since the panel last put a
/// value there. commitEdits hands on only such editors: one that cannot show its parameter as it stands (a number
/// beyond its range, a text that its handler tidies, a format of the system shown in place of the user's own) so
/// leaves the parameter as it is until the user edits it.
bool typedInto(const QWidget* editor);

/// Shows a value on a button, where "&" would otherwise mark a shortcut.
void showOnButton(QAbstractButton* button, const QString& value);
void showOnButton(QAbstractButton* button, const QStringList& values);
/// Checks the button at position `index`; none when there is no such position.
void checkButton(std::initializer_list<QAbstractButton*> buttons, int index);
void setAllVisible(std::initializer_list<QWidget*> widgets, bool visible);
void setAllEnabled(std::initializer_list<QWidget*> widgets, bool enabled);
