#pragma once

#include <varnoque/cell.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

/// The records of an .xls workbook stream, as the check before FreeXL and the gathering of cached results read them.
namespace excel_read::biff {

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
    DateMode = 0x0022,
    CodePage = 0x0042,
    Xf2 = 0x0043,
    BoundSheet = 0x0085,
    MulRk = 0x00BD,
    RString = 0x00D6, ///< a text with formatting runs
    Xf = 0x00E0,
    Sst = 0x00FC,
    LabelSst = 0x00FD,
    Dimensions = 0x0200,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    Formula3 = 0x0206,
    String = 0x0207,
    Row = 0x0208,
    Bof3 = 0x0209,
    Xf3 = 0x0243,
    Rk = 0x027E,
    Formula4 = 0x0406,
    Bof4 = 0x0409,
    Format = 0x041E,
    Xf4 = 0x0443,
    Bof = 0x0809,
};

/// Reads little-endian fields. Past the end it gives zeros, and remembers that.
class Fields {
public:
    explicit Fields(std::string_view bytes) : bytes_(bytes) {}

    std::size_t left() const { return bytes_.size(); }
    bool overran() const { return overran_; }
    /// What has not been taken yet.
    std::string_view rest() const { return bytes_; }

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

} // namespace excel_read::biff
