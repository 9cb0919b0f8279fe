#include "excel_read/format/biff_check.h"

#include "excel_read/format/compound_file.h"

#include <varnoque/cell.h>

#include <set>
#include <utility>

namespace excel_read {
namespace {

/// Names that end in a digit are those of BIFF2, BIFF3 and BIFF4.
enum class RecordType : std::uint16_t {
    Dimensions2 = 0x0000,
    Integer2 = 0x0002,
    Number2 = 0x0003,
    Label2 = 0x0004,
    BoolErr2 = 0x0005,
    Bof2 = 0x0009,
    Eof = 0x000A,
    FilePass = 0x002F,
    Continue = 0x003C,
    Xf2 = 0x0043,
    BoundSheet = 0x0085,
    Xf = 0x00E0,
    Sst = 0x00FC,
    LabelSst = 0x00FD,
    Dimensions = 0x0200,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    Bof3 = 0x0209,
    Xf3 = 0x0243,
    Rk = 0x027E,
    Bof4 = 0x0409,
    Format = 0x041E,
    Xf4 = 0x0443,
    Bof = 0x0809,
};

constexpr std::uint16_t biff8Version = 0x0600;
constexpr std::size_t maxRecordBytes = 8224;
/// The room in FreeXL's table of cell formats.
constexpr int maxCellFormats = 8192;
/// Row, column and cell format.
constexpr std::size_t cellHeaderBytes = 6;

/// Reads little-endian fields. Past the end it gives zeros, and remembers that.
class Fields {
public:
    explicit Fields(std::string_view bytes) : bytes_(bytes) {}

    std::size_t left() const { return bytes_.size(); }
    bool overran() const { return overran_; }

    std::string_view takeBytes(std::size_t count)
    {
        overran_ = overran_ || count > left();
        const std::string_view taken = bytes_.substr(0, count);
        bytes_.remove_prefix(taken.size());
        return taken;
    }

    template <typename T>
    T take()
    {
        const std::string_view bytes = takeBytes(sizeof(T));
        return overran_ ? T{} : loadUnaligned<T>(bytes.data());
    }

    /// Takes as many of `count` bytes as there are, and answers how many are still owed.
    std::size_t takeUpTo(std::size_t count) { return count - takeBytes(std::min(count, left())).size(); }

private:
    std::string_view bytes_;
    bool overran_ = false;
};

/// What stands before the characters of a BIFF8 string.
struct StringHeader {
    static constexpr Byte isWide = 0x01;
    static constexpr Byte hasPhonetics = 0x04;
    static constexpr Byte hasRuns = 0x08;
    static constexpr std::size_t bytesPerRun = 4;

    static std::size_t bytesPerCharacter(Byte flags) { return flags & isWide ? 2 : 1; }

    explicit StringHeader(Fields& fields) : characters(fields.take<std::uint16_t>()), flags(fields.take<Byte>())
    {
        if (flags & hasRuns)
            trailerBytes += fields.take<std::uint16_t>() * bytesPerRun;
        if (flags & hasPhonetics)
            trailerBytes += fields.take<std::uint32_t>();
    }

    std::size_t textBytes() const { return characters * bytesPerCharacter(flags); }

    std::size_t characters;
    Byte flags;
    std::size_t trailerBytes = 0;
};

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
std::size_t sizeOfNumberRecord(RecordType type)
{
    constexpr std::pair<RecordType, std::size_t> sizes[] = {
        {RecordType::LabelSst, 10}, {RecordType::Number, 14},  {RecordType::Rk, 10},     {RecordType::BoolErr, 7},
        {RecordType::Integer2, 9},  {RecordType::Number2, 15}, {RecordType::BoolErr2, 8}};
    for (const auto& [candidate, size] : sizes) {
        if (candidate == type)
            return size;
    }
    return 0;
}

/// Walks the records of a workbook: one substream, from BOF to EOF, for its globals and one for each sheet.
class RecordCheck {
public:
    explicit RecordCheck(std::string_view stream) : streamSize_(stream.size()), stream_(stream) {}

    /// BIFF2 to BIFF4: a single sheet, and no container around it.
    bool isSoundSheet()
    {
        const RecordType type = nextRecord();
        return (type == RecordType::Bof2 || type == RecordType::Bof3 || type == RecordType::Bof4) && isSoundSubstream();
    }

    bool isSoundWorkbook()
    {
        if (nextRecord() != RecordType::Bof)
            return false;
        isBiff8_ = record_.take<std::uint16_t>() == biff8Version;
        while (isSoundSubstream()) {
            const auto sheet = sheetOffsets_.find(streamSize_ - stream_.left());
            const RecordType type = nextRecord();
            // Padding may follow the last substream. FreeXL stops there too, but would pass over a CONTINUE record.
            if (type != RecordType::Bof)
                return sheetOffsets_.empty() && type != RecordType::Continue;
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
            const RecordType type = nextRecord();
            if (stream_.overran() || record_.left() > maxRecordBytes || !takeRecord(type) || record_.overran())
                return false;
            if (type == RecordType::Eof)
                return true;
            if (type != RecordType::Continue)
                inStringTable_ = type == RecordType::Sst;
        }
    }

    /// Takes from record_ what FreeXL would read, and answers whether such a record may stand here.
    bool takeRecord(RecordType type)
    {
        switch (type) {
        case RecordType::FilePass:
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
            sheetOffsets_.insert(record_.take<std::uint32_t>());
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

    std::size_t streamSize_;
    Fields stream_;
    Fields record_{std::string_view()};
    bool isBiff8_ = false;
    int cellFormats_ = 0;
    std::multiset<std::size_t> sheetOffsets_; ///< of the sheets that were announced and have not come yet
    std::optional<StringTableCheck> strings_;

    bool inStringTable_ = false;
    bool hasDimensions_ = false;
    bool hasCells_ = false;
};

} // namespace

bool isSafeForFreeXL(std::string_view file)
{
    if (!isCompoundFile(file))
        return RecordCheck(file).isSoundSheet();
    const std::optional<std::string> stream = workbookStreamOf(file);
    return stream && RecordCheck(*stream).isSoundWorkbook();
}

} // namespace excel_read
