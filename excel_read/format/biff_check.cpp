#include "excel_read/format/biff_check.h"

#include "common/text/text_decoder.h"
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
    Formula = 0x0006, ///< also of BIFF2
    String2 = 0x0007,
    Bof2 = 0x0009,
    Eof = 0x000A,
    FilePass = 0x002F,
    Continue = 0x003C,
    CodePage = 0x0042,
    Xf2 = 0x0043,
    BoundSheet = 0x0085,
    Xf = 0x00E0,
    Sst = 0x00FC,
    LabelSst = 0x00FD,
    Dimensions = 0x0200,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    Formula3 = 0x0206,
    String = 0x0207,
    Bof3 = 0x0209,
    Xf3 = 0x0243,
    Rk = 0x027E,
    Formula4 = 0x0406,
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

/// Gathers, as the walk passes their records, the results of formulas and the error values of the cells.
class ResultCollector {
public:
    explicit ResultCollector(CachedResults* results) : results_(results) {}

    void setVersion(bool isBiff2, bool isBiff8)
    {
        isBiff2_ = isBiff2;
        isBiff8_ = isBiff8;
    }

    void startSheet(int index)
    {
        if (results_)
            results_->startSheet(index);
        textPending_ = false;
        owedCharacters_ = 0;
    }

    /// Takes what it needs from a copy of the record, before the check takes from the record.
    void take(RecordType type, Fields record)
    {
        if (!results_)
            return;
        if (type != RecordType::Continue)
            owedCharacters_ = 0;
        switch (type) {
        case RecordType::Formula:
        case RecordType::Formula3:
        case RecordType::Formula4:
            takeFormula(record);
            break;
        case RecordType::BoolErr:
        case RecordType::BoolErr2:
            takeBoolErr(record);
            break;
        case RecordType::String:
        case RecordType::String2:
            takeString(record);
            break;
        case RecordType::Continue:
            if (owedCharacters_ > 0)
                takeCharacters(record, owedCharacters_, isBiff8_ && (record.take<Byte>() & StringHeader::isWide));
            break;
        case RecordType::CodePage:
            useCodePage(record.take<std::uint16_t>());
            break;
        default:
            break;
        }
    }

private:
    using Value = CachedResults::Value;
    using Kind = CachedResults::Kind;

    /// Row, column and cell format; in BIFF2 the format takes three bytes.
    void takeCellHeader(Fields& record, Value& value) const
    {
        const auto row = record.take<std::uint16_t>();
        const auto column = record.take<std::uint16_t>();
        record.takeBytes(isBiff2_ ? 3 : 2);
        value.place = CachedResults::placeOf(row, column);
    }

    void takeFormula(Fields& record)
    {
        constexpr Byte special = 0xFF; // in the last two bytes of a result that is not a number
        enum : Byte { text, truthValue, error, emptyText };
        textPending_ = false;
        Value value;
        takeCellHeader(record, value);
        const std::string_view result = record.takeBytes(sizeof(double));
        if (record.overran())
            return;
        const auto byte = [&](std::size_t index) { return static_cast<Byte>(result[index]); };
        if (byte(6) != special || byte(7) != special) {
            value.number = loadUnaligned<double>(result.data());
        } else if (byte(0) == text || byte(0) == emptyText) {
            // A text comes in the STRING record that follows.
            value.kind = Kind::Text;
            value.textStart = static_cast<std::uint32_t>(results_->texts().size());
            textPending_ = byte(0) == text;
        } else if (byte(0) == truthValue) {
            value.kind = Kind::Boolean;
            value.number = byte(2) != 0 ? 1 : 0;
        } else if (byte(0) == error) {
            value.kind = Kind::Error;
        } else {
            return;
        }
        results_->add(value);
    }

    void takeBoolErr(Fields& record)
    {
        Value value{.kind = Kind::Error};
        takeCellHeader(record, value);
        record.take<Byte>(); // the truth value, or the error's code
        if (record.take<Byte>() != 0 && !record.overran())
            results_->add(value);
    }

    void takeString(Fields& record)
    {
        if (!std::exchange(textPending_, false) || !results_->lastValue())
            return;
        results_->lastValue()->textStart = static_cast<std::uint32_t>(results_->texts().size());
        const std::size_t characters = isBiff2_ ? record.take<Byte>() : record.take<std::uint16_t>();
        takeCharacters(record, characters, isBiff8_ && (record.take<Byte>() & StringHeader::isWide));
    }

    /// A text that the record cuts off goes on in a CONTINUE record.
    void takeCharacters(Fields& record, std::size_t characters, bool isWide)
    {
        const std::size_t width = isWide ? 2 : 1;
        const std::size_t taken = std::min(characters, record.left() / width);
        const std::string_view bytes = record.takeBytes(taken * width);
        std::u16string& texts = results_->texts();
        if (isWide) {
            for (std::size_t i = 0; i < bytes.size(); i += 2)
                texts.push_back(loadUnaligned<char16_t>(bytes.data() + i));
        } else if (!isBiff8_ && codePage_) {
            const std::size_t start = texts.size();
            texts.resize(start + bytes.size() * TextDecoder::maxUnitsPerByte);
            texts.resize(start + codePage_->decode(bytes, texts.data() + start, texts.size() - start).unitsWritten);
        } else {
            for (const char character : bytes)
                texts.push_back(static_cast<Byte>(character));
        }
        owedCharacters_ = characters - taken;
        Value& value = *results_->lastValue();
        value.textLength = static_cast<std::uint32_t>(texts.size() - value.textStart);
    }

    /// Texts before BIFF8 are in the workbook's code page.
    void useCodePage(std::uint16_t number)
    {
        constexpr std::uint16_t ascii = 367;
        constexpr std::uint16_t macRoman = 10000;
        constexpr std::uint16_t macRomanOfBiff2 = 0x8000;
        constexpr std::uint16_t windowsLatinOfBiff2 = 0x8001;
        QString name = QStringLiteral("CP%1").arg(number);
        if (number == ascii)
            name = QStringLiteral("ASCII");
        else if (number == macRoman || number == macRomanOfBiff2)
            name = QStringLiteral("MACINTOSH");
        else if (number == windowsLatinOfBiff2)
            name = QStringLiteral("CP1252");
        codePage_ = TextDecoder::open(name);
    }

    CachedResults* results_;
    bool isBiff2_ = false;
    bool isBiff8_ = false;
    std::optional<TextDecoder> codePage_;
    bool textPending_ = false;       ///< a formula's text, which the next STRING record holds
    std::size_t owedCharacters_ = 0; ///< of a text that goes on in the next record
};

/// Walks the records of a workbook: one substream, from BOF to EOF, for its globals and one for each sheet.
class RecordCheck {
public:
    RecordCheck(std::string_view stream, CachedResults* results)
        : streamSize_(stream.size()), stream_(stream), collector_(results)
    {
    }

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
            const RecordType type = nextRecord();
            if (stream_.overran() || record_.left() > maxRecordBytes)
                return false;
            collector_.take(type, record_);
            if (!takeRecord(type) || record_.overran())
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

bool isSafeForFreeXL(std::string_view file, CachedResults* results)
{
    bool isSafe = false;
    if (!isCompoundFile(file)) {
        isSafe = RecordCheck(file, results).isSoundSheet();
    } else {
        const std::optional<std::string> stream = workbookStreamOf(file);
        isSafe = stream && RecordCheck(*stream, results).isSoundWorkbook();
    }
    if (results)
        results->finish();
    return isSafe;
}

} // namespace excel_read
