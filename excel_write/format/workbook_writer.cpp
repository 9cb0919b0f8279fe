/*
 * Drives the writing of one sheet from opening the package to closing it, and turns thrown errors
 * into a Status. open() obtains the sheet from a copied or new package and builds the link and
 * text writers on it; rows then go to text_. Whatever depends on the rows waits for finish(): the
 * sheet's tail, the defined name in the workbook part and the sheet's relationships.
 */
#include "excel_write/format/workbook_writer.h"

#include "excel_write/format/defined_name.h"
#include "excel_write/format/new_package.h"
#include "excel_write/format/sheet_tail.h"
#include "excel_write/format/workbook_update.h"

namespace xlsx_write {

WorkbookWriter::WorkbookWriter(std::unique_ptr<ZipWriter> output, WriteOptions options, NoticeHandler notify)
    : output_(std::move(output)), options_(std::move(options)), notify_(std::move(notify))
{
}

template <typename Step>
Status WorkbookWriter::attempt(Step step)
{
    // Other exceptions than Error, such as std::bad_alloc, pass through to the caller.
    try {
        step();
        return Status::Ok;
    } catch (const Error& error) {
        error_ = error;
        return Status::Failed;
    }
}

Status WorkbookWriter::open(ZipReader* source)
{
    return attempt([&] {
        sheet_ =
            source ? openExisting(*source, *output_, options_, notify_) : createPackage(*output_, options_, notify_);
        // The text writer is given the sheet and the links, so both must exist before it.
        hyperlinks_.emplace(sheet_->keptRelationships.value_or(Relationships()), sheet_->workbook.dialect());
        text_.emplace(*output_, options_, *sheet_, *hyperlinks_, notify_);
        if (options_.titleRow)
            text_->writeTitleRow();
    });
}

Status WorkbookWriter::writeRow(const OneRow& row)
{
    return attempt([&] { text_->writeRow(row); });
}

Status WorkbookWriter::finish()
{
    return attempt([&] {
        text_->flushBuffer();
        // Merged ranges are adjusted before the tail is written out. The sheet's entry must then
        // be closed before the workbook and relationships entries can follow.
        unmergeWrittenCells(sheet_->frame, writtenCells());
        requireWritten(output_->write(hyperlinks_->writeHyperlinks(sheet_->frame.tail)));
        requireWritten(output_->closeEntry());
        writeWorkbook();
        writeSheetRels();
        requireWritten(output_->close());
    });
}

CellRange WorkbookWriter::writtenCells() const
{
    // Columns count from 0, so three columns end at 2. The max keeps an empty column list from
    // wrapping below zero; it gives column 0.
    return {{sheet_->frame.firstRow, 0}, {text_->lastRow(), std::max<std::size_t>(options_.columns.size(), 1) - 1}};
}

/// What the defined name stands for.
std::string WorkbookWriter::namedCells() const
{
    const auto absolute = [](const CellReference& cell) {
        return concat("$", columnLetters(cell.column), "$", std::to_string(cell.row));
    };
    // With three columns in rows 1 to 9 and the title row left out, the result is "$A$2:$C$9".
    CellRange range = writtenCells();
    if (options_.titleRow && !options_.rangeIncludesTitleRow)
        ++range.first.row;
    return concat(absolute(range.first), ":", absolute(range.last));
}

void WorkbookWriter::writeWorkbook()
{
    // Excel would drop a name that it does not allow, but only after offering to repair the workbook.
    if (!options_.rangeName.isEmpty() && !isAllowedDefinedName(options_.rangeName))
        notify_(Notice::RangeNameNotAllowed, options_.rangeName, {});
    else if (!options_.rangeName.isEmpty())
        sheet_->workbook.writeDefinedNames(options_.rangeName, sheet_->position, namedCells());
    requireWritten(
        output_->addEntry(sheet_->workbookEntry.name, sheet_->workbook.xml(), sheet_->workbookEntry.attributes));
}

void WorkbookWriter::writeSheetRels()
{
    // Kept relationships were held back from the copy, so they have to be written even when no
    // link was added; the old content still refers to them.
    if (sheet_->keptRelationships || !hyperlinks_->empty())
        requireWritten(output_->addEntry(sheet_->relationshipsEntry.name, hyperlinks_->sheetRelationships(),
                                         sheet_->relationshipsEntry.attributes));
}

} // namespace xlsx_write
