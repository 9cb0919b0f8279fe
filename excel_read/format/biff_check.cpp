#include "excel_read/format/biff_check.h"

#include "excel_read/format/biff_results.h"
#include "excel_read/format/compound_file.h"

#include <varnoque/cell.h>

#include <set>
#include <utility>

namespace excel_read {
namespace {

using biff::Fields;
using biff::RecordType;
using biff::ResultCollector;
using biff::StringHeader;

constexpr std::uint16_t biff8Version = 0x0600;
constexpr std::size_t maxRecordBytes = 8224;
/// The room in FreeXL's table of cell formats.
constexpr int maxCellFormats = 8192;
/// Row, column and cell format.
constexpr std::size_t cellHeaderBytes = 6;

/// Follows the shared strings through their records. FreeXL copes with one record boundary in a string, not with two.
class StringTableCheck {
public:
    explicit StringTableCheck(Fields& record)
    {
        record.take<std::uint32_t>(); // how often they are used
        stringsLeft_ = record.take<std::uint32_t>();
        takeStrings(record);
    }

    /// The record overruns when it does not finish the string that is open.
    void continueWith(Fields& record)
    {
        // After passing over the rest of a trailer, FreeXL reads a string without looking whether one follows.
        const bool needsString = owedCharacters_ == 0 && owedTrailerBytes_ > 0 && stringsLeft_ > 0;
        if (owedCharacters_ > 0)
            record.takeBytes(owedCharacters_ * StringHeader::bytesPerCharacter(record.take<Byte>()));
        if (stringsLeft_ > 0)
            record.takeBytes(owedTrailerBytes_);
        owedCharacters_ = owedTrailerBytes_ = 0;
        if (needsString)
            takeString(record);
        takeStrings(record);
    }

private:
    void takeStrings(Fields& record)
    {
        while (stringsLeft_ > 0 && record.left() > 0)
            takeString(record);
    }

    void takeString(Fields& record)
    {
        const StringHeader header(record);
        const std::size_t width = StringHeader::bytesPerCharacter(header.flags);
        owedCharacters_ = (record.takeUpTo(header.textBytes()) + width - 1) / width;
        owedTrailerBytes_ = record.takeUpTo(header.trailerBytes);
        --stringsLeft_;
    }

    std::uint32_t stringsLeft_ = 0;
    std::size_t owedCharacters_ = 0;
    std::size_t owedTrailerBytes_ = 0;
};

/// The bytes that FreeXL reads of a record that holds a number; 0 for all other records.
constexpr std::size_t sizeOfNumberRecord(RecordType type)
{
    switch (type) {
    case RecordType::LabelSst:
    case RecordType::Rk:
        return 10;
    case RecordType::Number:
        return 14;
    case RecordType::BoolErr:
        return 7;
    case RecordType::Integer2:
        return 9;
    case RecordType::Number2:
        return 15;
    case RecordType::BoolErr2:
        return 8;
    default:
        return 0;
    }
}

/// A cell of a number or a shared string, which has nothing but fixed fields.
constexpr bool isPlainNumberCell(RecordType type)
{
    return type == RecordType::Number || type == RecordType::Rk || type == RecordType::LabelSst ||
           type == RecordType::Number2 || type == RecordType::Integer2;
}

/// Walks the records of a workbook: one substream, from BOF to EOF, for its globals and one for each sheet.
class RecordCheck {
public:
    RecordCheck(std::string_view stream, CachedResults* results)
        : streamSize_(stream.size()), stream_(stream), collector_(results)
    {
    }

    bool isEncrypted() const { return isEncrypted_; }

    /// BIFF2 to BIFF4: a single sheet, and no container around it.
    bool isSoundSheet()
    {
        const RecordType type = nextRecord();
        collector_.setVersion(type == RecordType::Bof2, false);
        collector_.startSheet(0);
        return (type == RecordType::Bof2 || type == RecordType::Bof3 || type == RecordType::Bof4) && isSoundSubstream();
    }

    bool isSoundWorkbook()
    {
        if (nextRecord() != RecordType::Bof)
            return false;
        isBiff8_ = record_.take<std::uint16_t>() == biff8Version;
        collector_.setVersion(false, isBiff8_);
        collector_.startSheet(-1);
        while (isSoundSubstream()) {
            const std::size_t offset = streamSize_ - stream_.left();
            const auto sheet = sheetOffsets_.find(offset);
            const RecordType type = nextRecord();
            // Padding may follow the last substream. FreeXL stops there too, but would pass over a CONTINUE record.
            if (type != RecordType::Bof)
                return sheetOffsets_.empty() && type != RecordType::Continue;
            collector_.startSheet(sheetIndexAt(offset));
            if (sheet != sheetOffsets_.end())
                sheetOffsets_.erase(sheet);
        }
        return false;
    }

private:
    RecordType nextRecord()
    {
        const auto type = stream_.take<RecordType>();
        record_ = Fields(stream_.takeBytes(stream_.take<std::uint16_t>()));
        return type;
    }

    bool isSoundSubstream()
    {
        hasDimensions_ = hasCells_ = inStringTable_ = false;
        for (;;) {
            passOverPlainCells();
            const RecordType type = nextRecord();
            if (stream_.overran() || record_.left() > maxRecordBytes)
                return false;
            if (isPlainNumberCell(type) && !collector_.wantsPlainCell(type)) {
                if (record_.left() < sizeOfNumberRecord(type))
                    return false;
                collector_.passOver();
                hasCells_ = true;
                inStringTable_ = false;
                continue;
            }
            collector_.take(type, record_);
            if (!takeRecord(type) || record_.overran())
                return false;
            if (type == RecordType::Eof)
                return true;
            if (type != RecordType::Continue)
                inStringTable_ = type == RecordType::Sst;
        }
    }

    /// Passes over the records that follow while they are whole, of rows, or of cells of numbers and shared strings:
    /// most records of a sheet. FreeXL reads their fixed fields, and the collector wants none of them. Any other
    /// record, and one that is too short or too long, is left to the walk.
    void passOverPlainCells()
    {
        constexpr std::size_t recordHeaderBytes = 4;
        const std::string_view rest = stream_.rest();
        std::size_t at = 0;
        bool passedCell = false;
        while (rest.size() - at >= recordHeaderBytes) {
            const auto type = loadUnaligned<RecordType>(rest.data() + at);
            const std::size_t size = loadUnaligned<std::uint16_t>(rest.data() + at + sizeof(RecordType));
            const bool isCell = isPlainNumberCell(type);
            // Neither has a field that the check reads, and several numbers do not count as a cell.
            const bool isRowOrNumbers = type == RecordType::Row || type == RecordType::MulRk;
            if ((isCell ? size < sizeOfNumberRecord(type) : !isRowOrNumbers) || collector_.wantsPlainCell(type) ||
                size > maxRecordBytes || size > rest.size() - at - recordHeaderBytes)
                break;
            passedCell = passedCell || isCell;
            at += recordHeaderBytes + size;
        }
        if (at == 0)
            return;
        stream_.takeBytes(at);
        collector_.passOver();
        hasCells_ = hasCells_ || passedCell;
        inStringTable_ = false;
    }

    /// Takes from record_ what FreeXL would read, and answers whether such a record may stand here.
    bool takeRecord(RecordType type)
    {
        switch (type) {
        case RecordType::FilePass:
            isEncrypted_ = true;
            return false;
        case RecordType::Dimensions:
        case RecordType::Dimensions2: // with no content, this is the padding that FreeXL takes for the end
            return record_.left() > 0 && !hasCells_ && !std::exchange(hasDimensions_, true);
        case RecordType::Xf:
        case RecordType::Xf2:
        case RecordType::Xf3:
        case RecordType::Xf4:
            return ++cellFormats_ <= maxCellFormats;
        case RecordType::Sst:
            return !std::exchange(strings_, StringTableCheck(record_));
        default:
            takeContent(type);
            return true;
        }
    }

    void takeContent(RecordType type)
    {
        if (const std::size_t size = sizeOfNumberRecord(type)) {
            hasCells_ = true;
            record_.takeBytes(size);
        } else if (type == RecordType::Label || type == RecordType::Label2) {
            hasCells_ = true;
            takeLabel(type);
        } else if (type == RecordType::Format && isBiff8_) {
            record_.take<std::uint16_t>(); // its index
            record_.takeBytes(StringHeader(record_).textBytes());
        } else if (type == RecordType::BoundSheet) {
            boundSheets_.push_back(record_.take<std::uint32_t>());
            sheetOffsets_.insert(boundSheets_.back());
        } else if (type == RecordType::Continue && inStringTable_) {
            strings_->continueWith(record_);
        }
    }

    void takeLabel(RecordType type)
    {
        record_.takeBytes(cellHeaderBytes);
        if (type == RecordType::Label2) {
            record_.take<Byte>(); // the rest of the cell format
            record_.takeBytes(record_.take<Byte>());
        } else {
            record_.takeBytes(isBiff8_ ? StringHeader(record_).textBytes() : record_.take<std::uint16_t>());
        }
    }

    /// FreeXL counts the sheets in the order in which the workbook announces them; -1 for one that it does not.
    int sheetIndexAt(std::size_t offset) const
    {
        const auto found = std::ranges::find(boundSheets_, offset);
        return found == boundSheets_.end() ? -1 : static_cast<int>(found - boundSheets_.begin());
    }

    std::size_t streamSize_;
    Fields stream_;
    Fields record_{std::string_view()};
    bool isBiff8_ = false;
    bool isEncrypted_ = false;
    int cellFormats_ = 0;
    std::multiset<std::size_t> sheetOffsets_; ///< of the sheets that were announced and have not come yet
    std::vector<std::size_t> boundSheets_;    ///< the offsets of all sheets, in the order of their announcement
    ResultCollector collector_;
    std::optional<StringTableCheck> strings_;

    bool inStringTable_ = false;
    bool hasDimensions_ = false;
    bool hasCells_ = false;
};

} // namespace

BiffVerdict checkForFreeXL(std::string_view file, CachedResults* results)
{
    BiffVerdict verdict = BiffVerdict::Unsafe;
    const auto judge = [&](std::string_view stream, bool isWorkbook) {
        RecordCheck check(stream, results);
        if (isWorkbook ? check.isSoundWorkbook() : check.isSoundSheet())
            verdict = BiffVerdict::Safe;
        else if (check.isEncrypted())
            verdict = BiffVerdict::Encrypted;
    };
    std::string scratch;
    if (!isCompoundFile(file))
        judge(file, false);
    else if (const std::optional<std::string_view> stream = workbookStreamOf(file, scratch))
        judge(*stream, true);
    if (results)
        results->finish();
    return verdict;
}

} // namespace excel_read
