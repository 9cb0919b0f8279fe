#include "common/widgets/action_panel.h"

#include "common/widgets/input_text.h"
#include "common/widgets/panel_helpers.h"
#include "common/widgets/shell_open.h"

#include <varnoque/files.h>
#include <varnoque/main_ui.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

ActionPanel::ActionPanel(QWidget* parent, ActionItem& action, Notify usual)
    : UpdateClassWidget(parent), editedAction_(action), usual_(usual)
{
}

void ActionPanel::notify(std::optional<Notify> how)
{
    if (how.value_or(usual_) == Notify::Properties)
        propertiesChanged();
    else
        MainUI::documentWasModified();
}

bool ActionPanel::storeFileName(QString& field, const QString& name, Folder folder)
{
    if (!store(field, name))
        return false;
    rememberFolder(name, folder);
    return true;
}

std::optional<QString> ActionPanel::browseToOpen(const QString& current, const QString& title, const QString& filter,
                                                 Folder folder)
{
    const QString start = startOfBrowsing(current, folder);
    return acceptBrowsed(tGetOpenFileName(editedAction_.globals(), this, title, start, filter), folder);
}

std::optional<QString> ActionPanel::browseToSave(const QString& current, const QString& title, const QString& filter,
                                                 Folder folder)
{
    const QString start = startOfBrowsing(current, folder);
    return acceptBrowsed(tGetSaveFileName(editedAction_.globals(), this, title, start, filter), folder);
}

std::optional<QString> ActionPanel::chooseColumn(const QString& current, int pin)
{
    bool accepted = false;
    QString name = MainUI::selectColumn(this, MainUI::editedGraph(), current, pin, &editedAction_, &accepted);
    return accepted ? std::optional(std::move(name)) : std::nullopt;
}

std::optional<QStringList> ActionPanel::chooseColumns(const QStringList& current, int pin)
{
    bool accepted = false;
    QStringList names = MainUI::selectColumn(this, MainUI::editedGraph(), current, pin, &editedAction_, &accepted);
    return accepted ? std::optional(std::move(names)) : std::nullopt;
}

bool ActionPanel::pickColumn(QString& field, QAbstractButton* button, std::optional<Notify> how)
{
    const std::optional<QString> name = chooseColumn(field);
    if (name) {
        showOnButton(button, *name);
        storeAlways(field, *name, how);
    }
    return name.has_value();
}

bool ActionPanel::pickColumns(QStringList& field, QAbstractButton* button, std::optional<Notify> how)
{
    const std::optional<QStringList> names = chooseColumns(field);
    if (names) {
        showOnButton(button, *names);
        storeAlways(field, *names, how);
    }
    return names.has_value();
}

bool ActionPanel::editFreeText(QString& field, QAbstractButton* button, std::optional<Notify> how)
{
    Interface_InputText dialog(this, field);
    dialog.exec();
    if (!dialog.accepted || !store(field, dialog.resultText, how))
        return false;
    showOnButton(button, previewText(field));
    return true;
}

void ActionPanel::openFile(const QString& name) const
{
    shellOpen(editedAction_.expandFile(name));
}

void ActionPanel::openFolderOf(const QString& name) const
{
    shellOpen(OrskFileInfo(editedAction_.globals(), editedAction_.expandFile(name)).getParentDir());
}

void ActionPanel::openFileWith(const QString& program, const QString& name) const
{
    openInViewer(QCoreApplication::applicationDirPath() + program, editedAction_.expandFile(name));
}

void ActionPanel::openByLink(const QString& link, const QString& name, const QString& viewer) const
{
    if (link == "#1")
        openFile(name);
    else if (link == "#2")
        openFileWith(viewer, name);
    else
        openFolderOf(name);
}

void ActionPanel::download(const QString& name) const
{
    downloadForWeb(editedAction_.expandFile(name));
}

QString ActionPanel::startOfBrowsing(const QString& current, Folder folder) const
{
    const GlobalParameters* globals = editedAction_.globals();
    if (!current.isEmpty() || globals == nullptr)
        return editedAction_.expandFile(current);
    if (folder == Folder::DataRead)
        return globals->dataDirRead();
    return folder == Folder::DataWrite ? globals->dataDirWrite() : globals->otherDir();
}

std::optional<QString> ActionPanel::acceptBrowsed(const QString& chosen, Folder folder)
{
    if (chosen.isEmpty())
        return std::nullopt;
    rememberFolder(chosen, folder);
    return editedAction_.globals() == nullptr ? chosen : editedAction_.globals()->contractFile(chosen);
}

void ActionPanel::rememberFolder(const QString& file, Folder folder)
{
    GlobalParameters* globals = editedAction_.globals();
    if (globals == nullptr)
        return;
    if (folder == Folder::DataRead)
        globals->setDataDirRead(file);
    else if (folder == Folder::DataWrite)
        globals->setDataDirWrite(file);
    else
        globals->setOtherDir(file);
}

// Code that sets a text or a value clears the line edit's modified flag, and typing sets it.
bool typedInto(const QWidget* editor)
{
    const auto* line = qobject_cast<const QLineEdit*>(editor);
    if (const auto* combo = qobject_cast<const QComboBox*>(editor))
        line = combo->lineEdit();
    else if (qobject_cast<const QAbstractSpinBox*>(editor) != nullptr)
        line = editor->findChild<const QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return line != nullptr && line->isModified();
}

void showOnButton(QAbstractButton* button, const QString& value)
{
    button->setText(QString(value).replace(u'&', "&&"));
}

void showOnButton(QAbstractButton* button, const QStringList& values)
{
    constexpr int maxLength = 50;
    showOnButton(button, stringFromStringList(values, maxLength));
}

void checkButton(std::initializer_list<QAbstractButton*> buttons, int index)
{
    if (index >= 0 && index < std::ssize(buttons))
        std::data(buttons)[index]->setChecked(true);
}

void setAllVisible(std::initializer_list<QWidget*> widgets, bool visible)
{
    for (QWidget* widget : widgets)
        widget->setVisible(visible);
}

void setAllEnabled(std::initializer_list<QWidget*> widgets, bool enabled)
{
    for (QWidget* widget : widgets)
        widget->setEnabled(enabled);
}
