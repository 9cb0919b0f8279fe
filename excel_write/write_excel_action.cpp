/*
 * Holds the settings of the writeExcel action, loads and saves them as XML, and turns them into
 * options for a WorkbookOutput. A run checks the float format in prepareOutput, then uses the
 * first row in beginOutput to settle the columns and open the output; writeRow passes rows on, and
 * finishOutput completes the file and may have Excel recalculate it. Checks that can fail on the
 * settings come before anything is created on disk.
 */
#include "excel_write/write_excel_action.h"

#include "common/output/output_file.h"
#include "excel_write/recalculation.h"
#include "excel_write/workbook_output.h"

#include <cmath>

using namespace xlsx_write;

namespace {

const ActionInfo actionInfo{
    .typeName = "writeExcel",
    .description = "Create or update a MS-Excel file",
    .icon = ":/WriteReport/excel_write.svg",
    .helpPage = "5_27_11_excel_file_writer",
    .keywords = {"out", "write", "xlsx", "xls", "excel", "office", "save", "output", "export", "file"},
    .role = ActionRole::Writer,
    .group = ActionGroup::Output,
};

/// Up to this document version a named range always included the title row.
constexpr double lastVersionWithTitledRanges = 2.56;
constexpr double firstVersionWithExcelHack = 3.04;

// Text that is no number counts as 0. Examples: 3.7 gives 3, -5 gives 0, and 1e12 is cut to
// 2147483647. NaN is tested first because clamp would let it through, and converting it to an
// integer is undefined.
std::int64_t parseStartRow(const QString& text)
{
    const double row = text.toDouble();
    return std::isnan(row) ? 0 : static_cast<std::int64_t>(std::clamp<double>(row, 0, std::numeric_limits<int>::max()));
}

ColumnKind kindOf(MetaType type)
{
    // Types other than Key and Float are written as text, and only such columns may become
    // formulas.
    return type == MetaType::Key ? ColumnKind::Key : type == MetaType::Float ? ColumnKind::Float : ColumnKind::Text;
}

} // namespace

ActionWriteExcel::ActionWriteExcel(const XMLNode& node, GlobalParameters* globals)
    : WriterAction(node, globals, actionInfo)
{
    // Plain values come from exchange; the three column lists are child elements and are read
    // separately, just as saveXML writes them.
    exchange(ParameterExchange::loading(node, globals));
    columns.names = fromXMLSL(node.getChildNode("ToWrite"));
    toDate = fromXMLSL(node.getChildNode("ToDate"));
    toFormula = fromXMLSL(node.getChildNode("ToFormula"));
}

ActionWriteExcel::~ActionWriteExcel() = default;

ActionItem* ActionWriteExcel::newFromXML(XMLNode node, GlobalParameters* globals) const
{
    return new ActionWriteExcel(node, globals);
}

void ActionWriteExcel::saveXML(QTextStream& stream, const QString& name)
{
    saveAI(stream, name, oldestVersion());
    exchange(ParameterExchange::saving(stream, globals()));
    closeElement(stream, typeName(), {{"ToWrite", columns.names}, {"ToDate", toDate}, {"ToFormula", toFormula}});
}

// One list of parameters serves both directions, so loading and saving cannot drift apart in names
// or defaults. A change to a default here also affects documents that rely on it.
void ActionWriteExcel::exchange(ParameterExchange parameters)
{
    // The default for nrIncludeTitleRow when loading: a document of version 2.50 gets true, one of
    // version 2.58 gets false. When saving it is false. globals is tested before use because it
    // may be null.
    const bool titledRanges =
        parameters.isLoading() && globals() && globals()->documentVersion() <= lastVersionWithTitledRanges;

    parameters.value("mode", mode, Mode::Create);
    parameters.fileName("fileNameSource", fileNameSource, Save::UnlessDefault);
    parameters.fileName("fileNameDestination", fileNameDestination);
    parameters.value("createIfNotExists", createIfNotExists, true);
    parameters.value("checkNameCollision", checkNameCollision, true);
    parameters.value("firstLineContainsColumnNames", firstLineContainsColumnNames, true);
    parameters.value("forceRecompute", forceRecompute, true);
    parameters.value("writeAllColumns", columns.writeAllColumns, true);
    parameters.value("writeAllRows", rowFilter.writeAllRows, true);
    parameters.value("createDir", createDir, false);
    parameters.value("testCol", rowFilter.testCol);
    parameters.value("testValue", rowFilter.testValue);
    parameters.value("useComma", useComma, false);
    parameters.value("noNans", noNans, true);
    parameters.value("floatToString", floatToString, "%.16g");
    parameters.value("sheetMode", sheetMode, SheetMode::ByName);
    parameters.value("sheetIdx", sheetIdx, "1");
    parameters.value("sheetName", sheetName, "Sheet1");
    parameters.value("startRow", startRow, "1");
    parameters.value("namedRange", namedRange);
    parameters.value("nrIncludeTitleRow", nrIncludeTitleRow, titledRanges);
    parameters.value("equalisFormula", equalisFormula, false);
    parameters.value("runExcel", runExcel, false);
    parameters.value("dateFormatType", dateFormatType, DateFormatType::Custom);
    parameters.value("dateFormat", dateFormat);
    parameters.value("dateFormatExcel", dateFormatExcel, 0);
    parameters.onSince(firstVersionWithExcelHack, "excelHack", excelHack);
    parameters.value("urlTag", urlTag, false);
    parameters.value("crop", crop, false);
}

/// The oldest document version that knows every option in use.
double ActionWriteExcel::oldestVersion() const
{
    // Must stay sorted from the newest version to the oldest, since the first option in use
    // decides. With urlTag set and startRow at 5, the result is 3.82, not 2.27.
    const std::pair<bool, double> newestFirst[] = {
        {crop, 4.11},
        {urlTag, 3.82},
        {excelHack, 3.05},
        {runExcel, 2.70},
        {!nrIncludeTitleRow || equalisFormula || !toFormula.isEmpty(), 2.58},
        {!namedRange.isEmpty(), 2.38},
        {startRow != "1", 2.27},
    };
    for (const auto& [inUse, version] : newestFirst) {
        if (inUse)
            return version;
    }
    return 2.08;
}

Status ActionWriteExcel::prepareOutput()
{
    // Stops a bad format before any output exists, and lets writeOptions take the parsed value
    // without a test of its own.
    return FloatFormat::parse(floatToString) ? Status::Ok : fail(badFloatFormatMessage(floatToString));
}

Status ActionWriteExcel::beginOutput(const OneRow& firstRow)
{
    // An empty list is an error only when the user chose to select columns; otherwise the names
    // are not needed.
    if (!columns.writeAllColumns && columns.names.isEmpty())
        return fail(QString("\nERROR writing to Excel file '%1': no column to write?\n").arg(destinationFile()));
    const std::optional<std::vector<int>> indexes = resolveColumns(firstRow, columns);
    if (!indexes || failed(doCheckNameCollision(firstRow, checkNameCollision, *this, *indexes, fileNameDestination)))
        return Status::Failed;
    std::optional<std::vector<Column>> written = describeColumns(firstRow, *indexes);
    if (!written)
        return Status::Failed;

    // Comes after the checks on the columns, so that a run that fails on them leaves no new folder
    // behind, and before the file is created in it.
    if (createDir)
        createParentDirectory(destinationFile());
    output_ = std::make_unique<WorkbookOutput>(*this, destinationFile());
    // In Create mode no source is opened, and begin then starts from an empty workbook. The same
    // flag createIfNotExists allows a missing file here and a missing sheet in sheetOptions.
    if (mode != Mode::Create && failed(output_->openSource(sourceFile(), createIfNotExists)))
        return Status::Failed;
    return output_->begin(writeOptions(std::move(*written)));
}

Status ActionWriteExcel::writeRow(const OneRow& row)
{
    return output_->writeRow(row);
}

/// Excel recalculates whatever the destination holds by then: also when no row came, or the new workbook could not be
/// finished.
Status ActionWriteExcel::finishOutput()
{
    // Without a first row there is no output to finish, and the status is Ok.
    const Status status = outputBegun() ? output_->finish() : Status::Ok;
    if (runExcel)
        recalculateWithExcel(*this, destinationFile());
    return status;
}

void ActionWriteExcel::releaseOutput()
{
    output_.reset();
}

QString ActionWriteExcel::missingColumnMessage(const QString& column, const QString& purpose) const
{
    return QString("\nERROR writing to Excel file '%1': cannot find column '%2' %3\n")
        .arg(destinationFile(), column, purpose);
}

/// Nothing, after an error for each, when some formula columns hold numbers.
std::optional<std::vector<Column>> ActionWriteExcel::describeColumns(const OneRow& row, const std::vector<int>& indexes)
{
    std::vector<Column> written;
    for (const int index : indexes) {
        Column column{index, row.colName(index), kindOf(row.getMetaType(index))};
        // Dates are looked up first, so a column that is in both lists is written as a date and
        // its type is not checked.
        if (toDate.contains(column.name)) {
            column.kind = ColumnKind::Date;
        } else if (toFormula.contains(column.name)) {
            // The loop goes on after an error, so one run names all unsuitable columns, and the
            // flag is looked at once at the end. A Key or Float column in toFormula ends up here.
            if (column.kind != ColumnKind::Text)
                stopWithError(QString("ERROR writing to Excel file '%1': type of column '%2' is not string/unknown.\n")
                                  .arg(destinationFile(), column.name));
            column.kind = ColumnKind::Formula;
        }
        written.push_back(column);
    }
    return errorFlag() ? std::nullopt : std::optional(written);
}

SheetOptions ActionWriteExcel::sheetOptions() const
{
    const SheetChoice existingSheet = sheetMode == SheetMode::ByNumber ? SheetChoice::ByNumber
                                      : sheetMode == SheetMode::ByName ? SheetChoice::ByName
                                                                       : SheetChoice::None;
    // sheetMode matters only in a mode that overwrites a sheet; otherwise a sheet is added, even
    // if ByNumber is still stored. toInt gives 0 for text that is no number, which is below the
    // first valid index, 1.
    return {.choice = overwritesSheet() ? existingSheet : SheetChoice::Add,
            .name = expandString(sheetName),
            .sheetId = expandString(sheetIdx).toInt(),
            .startRow = parseStartRow(expandString(startRow)),
            .addIfMissing = createIfNotExists};
}

WriteOptions ActionWriteExcel::writeOptions(std::vector<Column> written) const
{
    // The value of the float format is taken without a test: prepareOutput has parsed the same
    // text already, and value would throw on a bad one. A planned run of Excel also switches
    // recompute on, whatever forceRecompute says.
    return {.columns = std::move(written),
            .cells = {.floatFormat = FloatFormat::parse(floatToString).value(),
                      .dateFormat = effectiveDateFormat(dateFormatType, expandString(dateFormat)),
                      .noNans = noNans,
                      .excelHack = excelHack,
                      .equalIsFormula = equalisFormula,
                      .urlTag = urlTag,
                      .crop = crop},
            .sheet = sheetOptions(),
            .titleRow = firstLineContainsColumnNames,
            .dateFormatExcel = dateFormatExcel,
            .rangeName = expandString(namedRange),
            .rangeIncludesTitleRow = nrIncludeTitleRow,
            .recompute = forceRecompute || runExcel};
}
