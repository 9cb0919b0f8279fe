#pragma once

#include <varnoque/cell.h>
#include <varnoque/export.h>

#include <QStringList>

class ActionItem;
class QProcess;
class QWidget;
class VarnoqueGraph;

enum class LogLevel { Error = 1, Warning = 2, Info = 4 };

/// The programs that must not outlive the application.
class VARNOQUE_API ProcessJob {
public:
    /// Call before the process is started.
    void adopt(QProcess& process);
};

/// The application's services. addLog and displayOutOfDiskSpace may be called from any thread.
class VARNOQUE_API MainUI {
public:
    static void addLog(LogLevel level, const QString& text);
    /// Asks what to do after a failed write. True: give up, as always when there is no window. False: write again.
    static bool displayOutOfDiskSpace(const QString& fileName, qint64 bytes, bool canSkip);
    static quint32 getNearUniqueRandomID();
    static ProcessJob& getJobHandle();

    static void documentWasModified();
    /// After an edit that changed the pins of an action.
    static void invalidate();
    /// Makes the panel of `action` (null: whichever is open) show the parameters again.
    static void refreshDisplayOfProperties(ActionItem* action = nullptr);
    static VarnoqueGraph* editedGraph();
    static bool isWebOn();
    /// The unit in which panels measure widths, so that they follow the font.
    static int pixelSize();

    // Column pickers; the answer counts only when `accepted` is set. The first two offer the columns that reach `pin`.
    static QString selectColumn(QWidget* parent, VarnoqueGraph* graph, const QString& current, int pin,
                                ActionItem* action, bool* accepted);
    static QStringList selectColumn(QWidget* parent, VarnoqueGraph* graph, const QStringList& current, int pin,
                                    ActionItem* action, bool* accepted);
    static QStringList selectColumn(QWidget* parent, const QStringList& names, const QList<MetaType>& types,
                                    const QStringList& current, bool* accepted);
};
