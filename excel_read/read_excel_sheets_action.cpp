/*
 * Gives one row for each sheet of each workbook, with the file name and the sheet name. For each
 * file openFile picks a route by the file extension, and either route fills sheetNames_; readRow
 * then walks that list with sheetIndex_. A file that cannot be opened is skipped with a warning,
 * and the run goes on.
 */
#include "excel_read/read_excel_sheets_action.h"

#include "excel_read/format/workbook_part.h"
#include "excel_read/format/xls_workbook.h"

using namespace excel_read;

namespace {

const ActionInfo info{
    .typeName = "readExcelSheets",
    .description = "Read Sheet Names from MS-Excel files(old&&new)",
    .icon = ":/WriteReport/excelsheet_read.svg",
    .helpPage = "5_2_32_read_sheets_metadata_fro",
    .keywords = {"in", "read", "xlsx", "xls", "excel", "office", "load", "input", "import", "file", "sheet"},
    .tags = {"Uncommon"},
    .role = ActionRole::Reader,
    .group = ActionGroup::Input};

constexpr double documentVersion = 2.35;

// The order must match the names that startRun gives to setColName.
enum Column { FileColumn, SheetColumn };

// The name alone decides, whatever the content: Book.XLSM counts as a package, while a zip package
// called book.xls takes the legacy route.
bool isPackageName(const QString& path)
{
    return path.endsWith(u".xlsx", Qt::CaseInsensitive) || path.endsWith(u".xlsm", Qt::CaseInsensitive);
}

} // namespace

ActionReadExcelSheets::ActionReadExcelSheets(const XMLNode& node, GlobalParameters* globals)
    : WorkbookAction(node, globals, info)
{
    auto exchange = ParameterExchange::loading(node, globals);
    exchangeFileName(exchange);
}

ActionItem* ActionReadExcelSheets::newFromXML(XMLNode node, GlobalParameters* globals) const
{
    return new ActionReadExcelSheets(node, globals);
}

void ActionReadExcelSheets::saveXML(QTextStream& stream, const QString& name)
{
    saveAI(stream, name, documentVersion);
    auto exchange = ParameterExchange::saving(stream, globals());
    exchangeFileName(exchange);
    closeElement(stream, name);
}

Status ActionReadExcelSheets::startRun()
{
    outputRow().setColName({"FileNames", "SheetNames"});
    // The base call sets the stage back to Listing; without it a second run would not list its
    // files.
    return WorkbookAction::startRun();
}

QStringList ActionReadExcelSheets::readFileNames()
{
    const OneRow* first = getNextRowFromInPin(0);
    // An empty pin gives an empty list, so the run ends without a row.
    return first ? fileNamesFromPin(*first, 0) : QStringList();
}

Status ActionReadExcelSheets::openFile()
{
    sheetIndex_ = 0;
    // Set once for each file, as readRow writes only the sheet column.
    outputRow().setCol(FileColumn, fileCell_.assign(currentFileName()));
    return isPackageName(currentFileName()) ? listPackageSheets() : listLegacySheets();
}

Status ActionReadExcelSheets::listPackageSheets()
{
    ZipEntryInput package;
    if (failed(package.openArchive(currentFileName(), globals())))
        return skipUnreadableFile(describeProblem(sniffFileProblem(globals(), currentFileName()), true));
    PartReader part(package);
    WorkbookPart workbook;
    // Here the archive did open, so a broken structure is treated more strictly than a file that
    // does not open: failWith stops the run instead of skipping the file.
    if (const StructureError error = workbook.read(part); failed(error))
        return failWith(error);
    sheetNames_ = workbook.sheetNames;
    return Status::Ok;
}

Status ActionReadExcelSheets::listLegacySheets()
{
    XlsWorkbook::Failure failure;
    const std::optional<QStringList> names = xlsSheetNames(currentFileName(), &failure);
    // Only a missing list is a failure; an empty one would pass and give no rows.
    if (!names)
        return skipUnreadableFile(describeProblem(failure.problem, false, failure.freexlStatus));
    sheetNames_ = *names;
    return Status::Ok;
}

// Answers Failed without stopping the run, which makes nextRow move on to the next file.
Status ActionReadExcelSheets::skipUnreadableFile(const QString& reason)
{
    warn(QStringLiteral("Could not open file '%1'.").arg(currentFileName()) + reasonLine(reason));
    return Status::Failed;
}

bool ActionReadExcelSheets::readRow()
{
    // A workbook without sheets ends here at once, so the division below never has a zero divisor.
    if (sheetIndex_ == sheetNames_.size())
        return false;
    outputRow().setCol(SheetColumn, sheetCell_.assign(sheetNames_[sheetIndex_++]));
    // The index has already moved on: with 4 sheets the first row reports 0.25 and the last 1.0.
    reportFileProgress(static_cast<float>(sheetIndex_) / static_cast<float>(sheetNames_.size()));
    return true;
}
