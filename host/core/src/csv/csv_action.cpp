/*
 * Gives the CSV reader and writer their common row function, file name and error handling, while a
 * subclass supplies nextRow().
 */
#include "csv/csv_action.h"

#include <varnoque/main_ui.h>

CsvAction::CsvAction(const XMLNode& node, GlobalParameters* globals, ActionRole role, ActionGroup group)
    : ActionItem(node, globals, role, group), fileName_(xmltoa(node.getAttribute("fileName")))
{
}

RowFunction CsvAction::installRunFunction()
{
    return rowFunction_ = &CsvAction::runNextRow;
}

void CsvAction::saveFileName(QTextStream& stream, const QString& name)
{
    constexpr double anyVersion = 0;
    saveAI(stream, name, anyVersion);
    stream << " fileName='" << ToXMLStringTool::toXML(fileName_) << '\'';
}

QString CsvAction::path() const
{
    // The comparison uses the expanded name, so a name that merely expands to "-" also means the
    // standard stream.
    return expandString(fileName_) == standardStream ? QString(standardStream) : expandFile(fileName_);
}

// An exception from nextRow() becomes a log entry, an error flag and a stop of the whole run;
// Finished then tells the caller that no row follows.
RowResult CsvAction::runNextRow(ActionItem& action)
{
    auto& self = static_cast<CsvAction&>(action);
    try {
        return self.nextRow();
    } catch (const std::exception& error) {
        MainUI::addLog(LogLevel::Error, QString("ERROR: CSV file '%1': %2").arg(self.path(), error.what()));
        self.raiseErrorFlag();
        self.globals()->setRunState(RunState::StoppedOnError);
        return RowResult::Finished;
    }
}
