/*
 * Gets MS-Excel to recalculate a workbook by running a small script under cscript that opens,
 * saves and quits. The script is put in the working directory on first use, then started as a
 * child process that is polled until it ends, the time runs out or the user stops the run. A
 * failure ends in a warning, not in an error.
 */
#include "excel_write/recalculation.h"

#include "common/output/output_file.h"

#include <varnoque/main_ui.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>

using namespace std::chrono_literals;

namespace {

constexpr std::chrono::milliseconds startTimeout = 30s;
constexpr std::chrono::milliseconds finishTimeout = 180s;
constexpr std::chrono::milliseconds stopCheckInterval = 100ms;

constexpr std::string_view scriptText = R"(if WScript.Arguments.Count < 1 Then
    WScript.Echo "Please specify the excel file. Usage: varnoque_xlsx_update <xlsx_source_file>"
    Wscript.Quit
End If
Set objExcel = CreateObject("Excel.Application")
Set objWorkbook = objExcel.Workbooks.Open(WScript.Arguments(0))
objExcel.DisplayAlerts = False
objWorkbook.save
objExcel.quit
)";

/// A script that is there already may have been edited, and stays.
QString provideScript(const GlobalParameters* globals)
{
    const QString name = QDir(globals->workingDir()).filePath("varnoque_xlsx_update.vbs");
    const std::unique_ptr<MyWriteFile> file = QFileInfo::exists(name) ? nullptr : openOutputFile(globals, name);
    // A half-written script must not stay, or the next run would find it and keep it.
    if (file && failed(file->close(scriptText.data(), scriptText.size())))
        QFile::remove(name);
    // Without the script the recalculation fails with its own message, to which this reason does not belong.
    forgetOutputFailureReason();
    return name;
}

QString windowsPath(QString path)
{
    // For example, data/a.xlsx becomes data\a.xlsx. The parameter is a copy, so the caller's path
    // keeps its slashes.
    return path.replace('/', '\\');
}

Status runScriptHost(const PluginAction& action, const QStringList& arguments)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    MainUI::getJobHandle().adopt(process);
    process.start("cscript", arguments);
    if (!process.waitForStarted(startTimeout.count()))
        return Status::Failed;

    // A run that has stopped on an error still waits for Excel; only the user cuts it short.
    const auto stoppedByUser = [&] { return action.globals()->runState() == RunState::StoppedByUser; };
    // Waiting in steps of 100 ms lets a stop by the user take effect quickly instead of after up
    // to 180 s.
    for (const QDeadlineTimer deadline(finishTimeout); !stoppedByUser() && !deadline.hasExpired();) {
        // waitForFinished also returns false for a process that has already ended, hence the look
        // at the state. The exit code plays no part in the result.
        if (process.waitForFinished(stopCheckInterval.count()) || process.state() == QProcess::NotRunning)
            return Status::Ok;
    }
    process.kill();
    process.waitForFinished();
    return Status::Failed;
}

} // namespace

void recalculateWithExcel(PluginAction& action, const QString& workbook)
{
    const QString script = provideScript(action.globals());
    if (failed(runScriptHost(action, {"//B", "//NoLogo", windowsPath(script), windowsPath(workbook)})))
        action.warn(QString("Warning: cannot run MS-Excel to finalize XLSX file '%1'\n").arg(windowsPath(workbook)));
}
