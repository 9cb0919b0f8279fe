#pragma once

#include <varnoque/export.h>

#include <QIcon>
#include <QWidget>

class GlobalParameters;

/// The base of every parameter panel.
class VARNOQUE_API UpdateClassWidget : public QWidget {
    Q_OBJECT

public:
    explicit UpdateClassWidget(QWidget* parent);

    /// Takes what the editors hold into the action.
    virtual void commitEdits() {}
    /// Shows the action's parameters again, after something other than the panel has changed them.
    virtual void refreshDisplayOfProperties() {}
    virtual void userModeChanged() {}
    virtual void setMyScript(const QString& /*script*/) {}
    virtual bool validateJSScript() { return true; }
    virtual void attemptShowCode() {}

    /// After an edit that may change the action's output columns. It also marks the document as modified.
    void propertiesChanged();
};

// Both keep their result in `cache` and draw again only for another size.
VARNOQUE_API QPixmap renderSVG(int size, const QString& resource, QPixmap& cache);
VARNOQUE_API QPixmap resizeIcon(int size, const QPixmap& image, QPixmap& cache);
VARNOQUE_API QIcon getPlusIcon();
VARNOQUE_API QIcon getMinusIcon();

VARNOQUE_API void openHelp(const QString& page, const QString& anchor);
/// Hands a file to the user of the application's web mode.
VARNOQUE_API void downloadForWeb(const QString& fileName);

// File dialogs: the empty text when the user cancels.
VARNOQUE_API QString tGetOpenFileName(const GlobalParameters* globals, QWidget* parent, const QString& title,
                                      const QString& start, const QString& filter);
VARNOQUE_API QString tGetSaveFileName(const GlobalParameters* globals, QWidget* parent, const QString& title,
                                      const QString& start, const QString& filter);
/// Lets the user choose an entry of the zip package that `name` names (or of one they choose first), and answers
/// "package.zip@entry".
VARNOQUE_API QString browseArchive(const GlobalParameters* globals, QWidget* parent, const QString& name);

/// The texts on one line of at most `maxLength` characters, for the face of a button.
VARNOQUE_API QString stringFromStringList(const QStringList& list, int maxLength);
