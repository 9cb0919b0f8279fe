/*
 * Gives actions static access to the application: most calls are passed to the current
 * UserInterface, which does the real work. The selectColumn() overloads turn their arguments into
 * a ColumnOffer, either from the columns reaching a pin or from a given list, and meet in
 * chooseColumns().
 */
#include "dialogs/reaching_columns.h"

#include <varnoque/user_interface.h>

#include <QApplication>
#include <QFontMetrics>
#include <QProcess>
#include <QRandomGenerator>

#include <csignal>

#include <sys/prctl.h>

namespace {

QStringList chooseColumns(QWidget* parent, const ColumnOffer& offer, bool* accepted)
{
    // An empty optional means that the user cancelled. The caller then gets the current selection
    // back with `accepted` false, so `accepted` must point to a bool.
    const std::optional<QStringList> choice = UserInterface::current().chooseColumns(parent, offer);
    *accepted = choice.has_value();
    return choice.value_or(offer.current);
}

} // namespace

void ProcessJob::adopt(QProcess& process)
{
    // Has to be set before the process starts, because the modifier runs in the child between fork
    // and exec; only async-signal-safe calls belong there. Linux sends the signal when the thread
    // that started the child ends, so that thread has to live as long as the child is needed.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

void MainUI::addLog(LogLevel level, const QString& text)
{
    UserInterface::current().log(level, text);
}

bool MainUI::displayOutOfDiskSpace(const QString& fileName, qint64 bytes, bool /*canSkip*/)
{
    return UserInterface::current().givesUpOnFullDisk(fileName, bytes);
}

quint32 MainUI::getNearUniqueRandomID()
{
    // 32 random bits without a record of earlier ones: a repeat is unlikely but possible.
    return QRandomGenerator::global()->generate();
}

ProcessJob& MainUI::getJobHandle()
{
    static ProcessJob job;
    return job;
}

void MainUI::documentWasModified()
{
    UserInterface::current().documentWasModified();
}

void MainUI::invalidate()
{
    UserInterface::current().invalidate();
}

void MainUI::refreshDisplayOfProperties(ActionItem* action)
{
    UserInterface::current().refreshPanel(action);
}

VarnoqueGraph* MainUI::editedGraph()
{
    return UserInterface::current().editedGraph();
}

bool MainUI::isWebOn()
{
    return UserInterface::current().isWebOn();
}

int MainUI::pixelSize()
{
    return QFontMetrics(QApplication::font()).height();
}

QString MainUI::selectColumn(QWidget* parent, VarnoqueGraph* graph, const QString& current, int pin, ActionItem* action,
                             bool* accepted)
{
    ColumnOffer offer = columnsReaching(parent, graph, *action, pin);
    // An empty name becomes an empty list, not a list holding one empty name.
    offer.current = current.isEmpty() ? QStringList() : QStringList(current);
    // An empty choice yields a null string.
    return chooseColumns(parent, offer, accepted).value(0);
}

QStringList MainUI::selectColumn(QWidget* parent, VarnoqueGraph* graph, const QStringList& current, int pin,
                                 ActionItem* action, bool* accepted)
{
    const ColumnOffer offer = columnsReaching(parent, graph, *action, pin);
    return selectColumn(parent, offer.names, offer.types, current, accepted);
}

QStringList MainUI::selectColumn(QWidget* parent, const QStringList& names, const QList<MetaType>& types,
                                 const QStringList& current, bool* accepted)
{
    return chooseColumns(parent, {.names = names, .types = types, .current = current, .several = true}, accepted);
}
