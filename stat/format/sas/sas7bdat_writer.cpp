/*
 * Composes rows inside the memory of the current data page and commits that page once it is full.
 * writeRow reserves a page for its first row, writeValues fills the next slot, and commitPage adds
 * the page header and clears the tail. They share rowsInPage_, which picks the slot and tells
 * finish whether a page is still open. finish patches the totals last, since committing that page
 * still raises dataPages_.
 */
#include "stat/format/sas/sas7bdat_writer.h"

#include <algorithm>

namespace sas {
namespace {

constexpr std::size_t pageTypePosition = 32;
constexpr std::size_t pageRowCountPosition = 34;
constexpr std::uint16_t dataPageType = 0x0100;

// SAS's missing values are NaNs whose sixth byte is the complement of the character that names them.
constexpr std::uint64_t missingDot = 0x7FF8'D100'0000'0000;
// 'A' is 0x41, and its complement 0xBE is the sixth byte in little-endian order.
constexpr std::uint64_t missingA = 0x7FF8'BE00'0000'0000;
/// What the processor makes of 0/0 and the like.
constexpr std::uint64_t defaultNan = 0xFFF8'0000'0000'0000;

void writeKeyValue(char* field, Cell cell)
{
    const std::uint32_t key = keyOf(cell);
    if (key >= reservedKey)
        storeUnaligned(field, missingDot);
    else
        storeUnaligned(field, static_cast<double>(key));
}

// Compares bit patterns, because a NaN equals nothing when compared as a number. A value that
// matches neither pattern keeps its bits.
void writeFloatValue(char* field, Cell cell)
{
    const auto bits = loadUnaligned<std::uint64_t>(cell);
    storeUnaligned(field, bits == missingFloatBits ? missingDot : bits == defaultNan ? missingA : bits);
}

} // namespace

// A page of 4096 bytes with rows of 24 would take (4096 - 40) / 24 = 169 rows. The sizes come from
// the members, as the parameters have been moved from, so variables_ and metadata_ must stay
// declared before rowLength_ and rowsPerPage_.
Sas7bdatWriter::Sas7bdatWriter(std::unique_ptr<MyWriteFile> file, Variables variables, Sas7bdatMetadata metadata,
                               TooWideHandler onTooWide)
    : output_(std::move(file)), variables_(std::move(variables)), metadata_(std::move(metadata)),
      texts_(Encoding::Utf8, '\0', std::move(onTooWide)), rowLength_(rowLengthOf(variables_)),
      rowsPerPage_((metadata_.pageSize() - pageHeaderBytes) / rowLength_)
{
}

RowOutcome Sas7bdatWriter::writeRow(const OneRow& row)
{
    if (rowsInPage_ == 0)
        page_ = output_.reserve(metadata_.pageSize());
    if (!page_)
        return RowOutcome::WriteFailed;
    // Neither counter has moved yet, so the next row overwrites the slot of a refused one.
    if (failed(writeValues(nextRowSlot(), row)))
        return RowOutcome::TextRefused;
    ++rows_;
    if (++rowsInPage_ == rowsPerPage_)
        commitPage();
    return RowOutcome::Written;
}

Status Sas7bdatWriter::finish()
{
    if (rowsInPage_ > 0)
        commitPage();
    if (failed(output_.patch(Sas7bdatMetadata::pageCountPosition, metadata_.pageCount() + dataPages_)) ||
        failed(output_.patch(metadata_.rowCountPosition(), rows_)))
        return Status::Failed;
    return output_.close();
}

Status Sas7bdatWriter::writeValues(char* field, const OneRow& row)
{
    // The rest of the page is free or taken by later fields and rows, and commitPage clears what no row takes.
    char* const pageEnd = page_ + metadata_.pageSize();
    for (const Variable& variable : variables_) {
        const Cell cell = row.cell(variable.column);
        if (variable.kind == ValueKind::Key)
            writeKeyValue(field, cell);
        else if (variable.kind == ValueKind::Float)
            writeFloatValue(field, cell);
        else if (failed(texts_.writeStringValue(field, pageEnd, variable, textOf(cell))))
            return Status::Failed;
        // Steps by storageWidth, as rowLengthOf does: a text of width 0 still takes one byte.
        field += variable.storageWidth();
    }
    return Status::Ok;
}

void Sas7bdatWriter::commitPage()
{
    std::fill_n(page_, pageHeaderBytes, '\0');
    storeUnaligned(page_ + pageTypePosition, dataPageType);
    storeUnaligned(page_ + pageRowCountPosition, static_cast<std::uint16_t>(rowsInPage_));
    // Must run before rowsInPage_ is reset, as nextRowSlot depends on it. It also wipes what a
    // refused row or a long encoding left behind the last row.
    std::fill(nextRowSlot(), page_ + metadata_.pageSize(), '\0');
    output_.commit(metadata_.pageSize());
    rowsInPage_ = 0;
    ++dataPages_;
}

} // namespace sas
