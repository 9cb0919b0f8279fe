#include "excel_write/format/sheet_splitter.h"

#include "excel_write/format/cell_reference.h"
#include "excel_write/format/new_package.h"

namespace xlsx_write {

namespace {

constexpr std::size_t blockBytes = 1 << 18;

} // namespace

SheetSplitter::SheetSplitter(SourcePackage& source, std::string part, ZipWriter& output, const Dialect& dialect)
    : source_(source), part_(std::move(part)), output_(output), dialect_(dialect)
{
}

SheetFrame SheetSplitter::split(std::int64_t startRow)
{
    // LibreOffice, gnumeric and others write rows of formats down to the last row of the sheet: rows appended after
    // them would lie beyond it, or where no one looks.
    if (const std::optional<std::int64_t> last = startRow < 1 ? lastRowWithValue() : std::nullopt)
        startRow = *last + 1;
    source_.open(part_);
    const XmlTag sheetData = nextSheetData();
    const std::string endTag = concat("</", sheetData.name, ">");
    requireWritten(output_.write(editedHead(sheetData)));
    release(buffer_.data() + scanOffset_);

    const std::int64_t lastRow = sheetData.kind == XmlTag::Kind::Start ? passRows(startRow) : 0;
    return {startRow < 1 ? lastRow + 1 : startRow, endTag + readTail()};
}

/// A pass of its own over the sheet, so that the rows can then be copied as they come. Nothing when the rows are not in
/// order, and no row can be told to be the last: new rows then go after the highest one.
std::optional<std::int64_t> SheetSplitter::lastRowWithValue()
{
    source_.open(part_);
    scanned_ = Scanned::Drop;
    std::int64_t row = 0;
    std::int64_t highestRow = 0;
    std::int64_t lastWithValue = 0;
    bool inOrder = true;
    if (XmlTag tag = nextSheetData(); tag.kind == XmlTag::Kind::Start) {
        for (tag = nextTag(); !tag.is("sheetData"); tag = nextTag()) {
            if (tag.kind == XmlTag::Kind::End)
                continue;
            if (tag.is("row")) {
                const std::optional<std::string_view> number = tag.rawAttribute("r");
                row = number ? leadingNumber(*number) : row + 1;
                inOrder = inOrder && row > highestRow;
                highestRow = std::max(highestRow, row);
            } else if (tag.is("f") || tag.is("is") || (tag.is("v") && tag.kind == XmlTag::Kind::Start)) {
                lastWithValue = row;
            }
        }
    }
    buffer_.clear();
    scanOffset_ = 0;
    scanned_ = Scanned::Hold;
    return inOrder ? std::optional(lastWithValue) : std::nullopt;
}

/// The start tag of sheetData, or its empty tag.
XmlTag SheetSplitter::nextSheetData()
{
    XmlTag sheetData = nextTag();
    while (!sheetData.is("sheetData") || sheetData.kind == XmlTag::Kind::End)
        sheetData = nextTag();
    return sheetData;
}

/// The tag is valid until the next call.
XmlTag SheetSplitter::nextTag()
{
    while (true) {
        std::string_view rest = std::string_view(buffer_).substr(scanOffset_);
        const std::optional<XmlTag> tag = takeTag(rest);
        scanOffset_ = buffer_.size() - rest.size();
        if (tag)
            return *tag;
        if (scanned_ != Scanned::Hold)
            release(rest.data());
        if (readMore() == 0)
            throwUnusable(part_);
    }
}

/// Takes the scanned text before `end` out of the buffer.
void SheetSplitter::release(const char* end)
{
    const auto length = static_cast<std::size_t>(end - buffer_.data());
    if (scanned_ == Scanned::Copy)
        requireWritten(output_.write({buffer_.data(), length}));
    buffer_.erase(0, length);
    scanOffset_ -= length;
}

/// Doubles a buffer that fills up, so that scanning a long comment again and again stays linear.
std::size_t SheetSplitter::readMore()
{
    if (buffer_.size() > ZipReader::maxWholeEntryBytes / 2)
        throwUnusable(part_);
    return source_.readBlock(buffer_, std::max(blockBytes, buffer_.size()));
}

std::string SheetSplitter::editedHead(const XmlTag& sheetData) const
{
    const std::string_view head(buffer_.data(), scanOffset_);
    std::string_view rest = head;
    const XmlTag root = takeTag(rest).value();
    if (!root.is("worksheet"))
        throwUnusable(part_);

    XmlEdits edits(head);
    // The new last row is not known yet, and readers that trust the old range would miss the new rows.
    if (const std::optional<XmlElement> dimension = findElement(head, "dimension"))
        edits.remove(dimension->text);
    if (!root.rawAttribute("xmlns:r"))
        edits.setAttribute(root, "xmlns:r", dialect_.relationships);
    // New rows are written without a prefix.
    if (!sheetData.prefix().empty())
        edits.setAttribute(sheetData, "xmlns", dialect_.main);
    if (sheetData.kind == XmlTag::Kind::Empty)
        edits.replace(head.substr(head.size() - 2), ">");
    return edits.result();
}

/// Goes past the end of the sheet data and answers the highest row number.
std::int64_t SheetSplitter::passRows(std::int64_t startRow)
{
    scanned_ = Scanned::Copy;
    std::int64_t row = 0;
    std::int64_t highestRow = 0;
    XmlTag tag = nextTag();
    for (; !tag.is("sheetData"); tag = nextTag()) {
        if (tag.kind == XmlTag::Kind::End || !tag.is("row"))
            continue;
        const std::optional<std::string_view> number = tag.rawAttribute("r");
        row = number ? leadingNumber(*number) : row + 1;
        highestRow = std::max(highestRow, row);
        if (scanned_ == Scanned::Copy && startRow >= 1 && row >= startRow) {
            release(tag.text.data());
            scanned_ = Scanned::Drop;
        }
    }
    release(tag.text.data());
    scanned_ = Scanned::Hold;
    release(buffer_.data() + scanOffset_);
    return highestRow;
}

std::string SheetSplitter::readTail()
{
    XmlTag tag = nextTag();
    while (tag.kind != XmlTag::Kind::End || !tag.is("worksheet"))
        tag = nextTag();
    // Only the end of the entry shows whether its checksum is right.
    while (readMore() > 0) {
    }
    return std::move(buffer_);
}

} // namespace xlsx_write
