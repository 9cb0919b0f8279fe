/*
 * Reads the rows of a chosen sheet in an xlsx package for the readExcel action. startRun makes a
 * Run, which holds the package, its reader, the warning log and the table. openWorkbook then opens
 * an archive, openSheet picks the sheet and builds the table over it, and readRow moves one row at
 * a time into the output until the table has no more. releaseFiles drops the whole Run. Parameters
 * pass through one list, exchangeParameters, both when they are loaded and when they are saved.
 */
#include "excel_read/read_excel_action.h"

#include "common/actions/warning_cap.h"
#include "excel_read/format/xlsx_table.h"

#include <varnoque/main_ui.h>

#include <cmath>

using namespace excel_read;

namespace {

const ActionInfo info{.typeName = "readExcel",
                      .description = "Read a MS-Excel file",
                      .icon = ":/WriteReport/excel_read.svg",
                      .helpPage = "5_2_9_excel_file_reader",
                      .keywords = {"in", "read", "xlsx", "excel", "office", "load", "input", "import", "file"},
                      .fileTypes = {"xlsx", "xlsm"},
                      .tags = {"Common"},
                      .role = ActionRole::Reader,
                      .group = ActionGroup::Input};

// The first two are passed to onSince for the parameters they are named after; saveXML writes one
// of the other two as the version of the node.
constexpr double autoDateVersion = 2.81;
constexpr double excelHackVersion = 3.04;
constexpr double baseVersion = 3.32;
constexpr double extractUrlVersion = 3.82;

constexpr int maxBufferMiB = 999;
constexpr std::size_t bytesPerMiB = 0x100000;
constexpr int maxWarningsOfAKind = 100;

/// The number in a field that is written as ">#3".
std::optional<int> numberNotation(const QString& field)
{
    constexpr QStringView marker = u">#";
    constexpr double limit = 1e6;
    if (!field.startsWith(marker))
        return std::nullopt;
    const double number = field.sliced(marker.size()).toDouble();
    // Converting NaN or a value beyond int is undefined, so NaN becomes 0 and the rest is held
    // within a million either way. That also leaves room for the + 1 in sheetNumber.
    return std::isnan(number) ? 0 : static_cast<int>(std::clamp(number, -limit, limit));
}

XlsxOptions xlsxOptionsOf(const ActionReadExcel& action)
{
    // Designated initializers must follow the order in which XlsxOptions declares its members.
    XlsxOptions options{.dropEmptyRows = action.dropEmptyLine,
                        .readFormulas = action.readFormulas,
                        .extractLinks = action.extractURL,
                        .datesByStyle = action.autoDate,
                        .allDatesWithTime = action.allisDT,
                        .dateFormat = action.dateFormat,
                        .correct1900 = action.excelHack};
    for (const QString& letters : action.colDates)
        options.dateColumns.push_back(columnNumberFromLetters(letters));
    return options;
}

/// A package whose reads fail once the run is stopped, so that a large part does not hold the stop up.
class StoppableInput final : public ZipEntryInput {
public:
    explicit StoppableInput(const PluginAction& action) : action_(action) {}

    std::int64_t read(void* buffer, std::size_t maxBytes) override
    {
        // Gives the same -1 as a read without an archive, so callers need no separate case for a
        // stop.
        return action_.isRunning() ? ZipEntryInput::read(buffer, maxBytes) : -1;
    }

private:
    const PluginAction& action_;
};

// Turns what the table reports into messages for the user. The kinds that can occur once per row
// or cell have a cap of their own, so a flood of one kind does not silence the others. The caps
// live as long as the Run and so count across all the workbooks it opens.
class WarningLog final : public XlsxObserver {
public:
    explicit WarningLog(ReaderAction& action) : action_(action) {}

    void unsupportedCell(const QString& type, qint64 row) override
    {
        const WarningCap::Turn turn = unsupportedCells_.next();
        if (turn == WarningCap::Turn::Report)
            MainUI::addLog(LogLevel::Warning,
                           QStringLiteral("Unsupported cell type: '%1' on row %2").arg(type, QString::number(row)));
        else if (turn == WarningCap::Turn::ReportLast)
            MainUI::addLog(LogLevel::Warning, "Some more Unsupported cell type error not reported");
    }

    void rowOutOfOrder(qint64 row) override
    {
        const WarningCap::Turn turn = rowsOutOfOrder_.next();
        if (turn == WarningCap::Turn::Report)
            action_.warn(QStringLiteral("Excel File '%1':Row %2 is out of order and was left out.")
                             .arg(action_.currentFileName(), QString::number(row)));
        else if (turn == WarningCap::Turn::ReportLast)
            action_.warn("Some more rows out of order not reported");
    }

    void outsideSheet(const QString& place) override
    {
        const WarningCap::Turn turn = cellsOutside_.next();
        if (turn == WarningCap::Turn::Report)
            action_.warn(QStringLiteral("Excel File '%1':%2 lies outside the sheet and was left out.")
                             .arg(action_.currentFileName(), place));
        else if (turn == WarningCap::Turn::ReportLast)
            action_.warn("Some more cells outside the sheet not reported");
    }

    void damagedStyles() override
    {
        // A stopped run makes reads fail, which can look like damage, so nothing is reported once
        // the action has stopped.
        if (action_.isRunning())
            action_.warn(QStringLiteral("Excel File '%1':The styles are damaged. Dates may be read as numbers.")
                             .arg(action_.currentFileName()));
    }

    void missingStyles(const QString& part) override
    {
        if (action_.isRunning())
            action_.warn(
                QStringLiteral("Excel File '%1':The styles part '%2' that the workbook names is missing. Dates may be "
                               "read as numbers.")
                    .arg(action_.currentFileName(), part));
    }

    void missingSharedStrings(const QString& part) override
    {
        if (action_.isRunning())
            action_.warn(QStringLiteral("Excel File '%1':The part '%2' that holds the texts of the workbook is "
                                        "missing. Cells that refer to its texts are read as missing values.")
                             .arg(action_.currentFileName(), part));
    }

private:
    ReaderAction& action_;
    WarningCap unsupportedCells_{maxWarningsOfAKind + 1};
    WarningCap rowsOutOfOrder_{maxWarningsOfAKind + 1};
    WarningCap cellsOutside_{maxWarningsOfAKind + 1};
};

} // namespace

// The order of the members matters: part is built on package, and table refers to part and
// warnings. Members are destroyed in reverse, so the table goes before what it refers to.
struct ActionReadExcel::Run {
    // The buffer size is held between 1 and 999 before it is scaled: 0 gives 1048576 bytes, and
    // 2000 gives 999 times that.
    explicit Run(ActionReadExcel& action)
        : package(action), part(package, std::clamp(action.bufferSize, 1, maxBufferMiB) * bytesPerMiB), warnings(action)
    {
    }

    StoppableInput package;
    PartReader part;
    WarningLog warnings;
    std::optional<XlsxTable> table;
};

// colDates is read from its own child node, because exchangeParameters does not cover it; saveXML
// writes it separately as well.
ActionReadExcel::ActionReadExcel(const XMLNode& node, GlobalParameters* globals)
    : SheetAction(node, globals, info), colDates(fromXMLSL(node.getChildNode("ColDates")))
{
    exchangeParameters(ParameterExchange::loading(node, globals));
}

// Defined here because run_ can delete a Run only where that type is complete.
ActionReadExcel::~ActionReadExcel() = default;

ActionItem* ActionReadExcel::newFromXML(XMLNode node, GlobalParameters* globals) const
{
    return new ActionReadExcel(node, globals);
}

// One list serves both directions, so a parameter added here is loaded and saved under the same
// key. Changing a key would lose the value in nodes saved before.
void ActionReadExcel::exchangeParameters(ParameterExchange exchange)
{
    exchange.value("bufferSize", bufferSize, 1);
    exchange.value("firstLineContainsColumnNames", firstLineContainsColumnNames, true);
    exchange.value("dropEmptyLine", dropEmptyLine, false);
    exchange.value("outputFilenames", outputFilenames, false);
    exchange.value("mergeByName", mergeByName, false);
    exchange.value("readFormulas", readFormulas, false);
    exchangeSheetParameters(exchange);
    exchange.value("dateFormat", dateFormat, "yyyyMMdd hh:mm:ss");
    exchange.onSince(autoDateVersion, "autoDate", autoDate, Save::Always);
    exchange.onSince(excelHackVersion, "excelHack", excelHack);
    exchange.value("extractURL", extractURL, false);
    exchange.value("allisDT", allisDT, false);
    exchangeFileName(exchange);
}

void ActionReadExcel::saveXML(QTextStream& stream, const QString& name)
{
    // The higher version is written only when extractURL is on; without it the node carries 3.32.
    saveAI(stream, name, extractURL ? extractUrlVersion : baseVersion);
    exchangeParameters(ParameterExchange::saving(stream, globals()));
    closeElement(stream, name, {{"ColDates", colDates}});
}

Status ActionReadExcel::startRun()
{
    // Must happen before openWorkbook, openSheet or readRow, which use run_ without a test. A new
    // Run also starts the warning caps afresh.
    run_ = std::make_unique<Run>(*this);
    return SheetAction::startRun();
}

void ActionReadExcel::releaseFiles()
{
    run_.reset();
}

Status ActionReadExcel::openWorkbook(const QString& path)
{
    // The old table reads through the package, so it must go before another archive takes its
    // place.
    run_->table.reset();
    return run_->package.openArchive(path, globals());
}

std::optional<QString> ActionReadExcel::whyUnreadable() const
{
    return unreadableReason(sniffFileProblem(globals(), currentFileName()), true);
}

int ActionReadExcel::columnOf(const QString& field) const
{
    // ">#3" gives 3 directly; a field without the marker is resolved by SheetAction.
    return numberNotation(field).value_or(SheetAction::columnOf(field));
}

/// Counted from 1; nothing when the sheet goes by its name.
std::optional<int> ActionReadExcel::sheetNumber() const
{
    if (sheetMode == SheetMode::ByNumber)
        return wantedSheetNumber();
    const std::optional<int> index = numberNotation(wantedSheetName());
    // The notation counts sheets from 0, so ">#0" is sheet 1 and ">#3" is sheet 4.
    return index ? std::optional(*index + 1) : std::nullopt;
}

/// The index may lie outside the list.
qsizetype ActionReadExcel::chooseSheet(const QStringList& names) const
{
    // A mode outside the known three gives -1, which openSheet treats as a missing sheet.
    if (sheetMode != SheetMode::ByNumber && sheetMode != SheetMode::ByName && sheetMode != SheetMode::ByColumn)
        return -1;
    const std::optional<int> number = sheetNumber();
    // Numbers below 1 mean the first sheet: 4 gives index 3, while 0 and -2 give index 0. A name
    // that is not in the list gives -1.
    return number ? std::max(*number, 1) - 1 : names.indexOf(expandString(wantedSheetName()));
}

Status ActionReadExcel::openSheet()
{
    WorkbookPart workbook;
    if (const StructureError error = workbook.read(run_->part); failed(error))
        return failWith(error == StructureError::BadSheetByName && sheetNumber() ? StructureError::BadSheetByNumber
                                                                                 : error);
    const qsizetype sheet = chooseSheet(workbook.sheetNames);
    // value() gives an empty id for an index outside the list, so -1, a number past the last sheet
    // and a sheet without an id all end here.
    if (workbook.sheetIds.value(sheet).isEmpty())
        return skipForMissingSheet(workbook.sheetNames);

    XlsxTable& table = run_->table.emplace(run_->part, workbook, tableOptions(), xlsxOptionsOf(*this), run_->warnings);
    if (const StructureError error = table.open(workbook.sheetIds[sheet]); failed(error))
        return failWith(error);
    // Asked before isEmpty, so that a chart or dialog sheet gets the message that names its kind.
    if (!table.cellLessKind().isEmpty()) {
        warn(QStringLiteral("Excel File '%1':The sheet '%2' is a %3 sheet, which holds no cells: it gives no rows.")
                 .arg(currentFileName(), workbook.sheetNames[sheet], table.cellLessKind()));
        return Status::Failed;
    }
    // Must be ruled out before adoptTable, since a table without rows cannot give columns.
    if (table.isEmpty()) {
        warn(QStringLiteral("No rows to extract inside file '%1'?").arg(currentFileName()));
        return Status::Failed;
    }
    adoptTable(table, workbook.sheetNames[sheet]);
    return Status::Ok;
}

bool ActionReadExcel::readRow()
{
    XlsxTable& table = *run_->table;
    // The table writes straight into the cells of the output row, without a copy in between.
    const bool filled = table.fillNextRow(outputRow().getAllColForWrite());
    // False from fillNextRow can mean the end of the range or a failure, so the error is asked for
    // separately. The status of failWith is dropped because the caller gets a bool.
    if (failed(table.error()))
        std::ignore = failWith(table.error());
    reportFileProgress(run_->package.progress());
    return filled;
}
