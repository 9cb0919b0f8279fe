/*
 * Builds the headers of a transport file as text and big-endian integers appended to one string.
 * fillLibraryHeader comes first where a library starts, then fillMemberRecords describes the data
 * set and its variables up to the observations. The fields have fixed widths and no separators, so
 * one byte too many or too few shifts everything after it. Padding is computed from the size of
 * the whole string, which must therefore start at a record boundary.
 */
#include "stat/format/sas/xpt_records.h"

#include <QLocale>
#include <QtEndian>

namespace sas {
namespace {

constexpr std::size_t wordBytes = 8;
// Brings a NAMESTR from 88 bytes of fields to 140, the length that the MEMBER header states at its
// end.
constexpr std::size_t namestrReservedBytes = 52;
constexpr std::string_view sasVersion = "6.06";
constexpr std::string_view operatingSystem = "win10";
constexpr std::string_view noCounts = "000000000000000000000000000000";

// These numbers go into the file, so they must not be renumbered.
enum class VariableType : std::uint16_t { Numeric = 1, Character = 2 };
enum class Justification : std::uint16_t { Left = 0, Right = 1 };

struct DisplayFormat {
    std::string_view name;
    std::uint16_t length = 0;
    Justification justification = Justification::Left;
};

// DATE with length 7 shows a day as 19DEC26. A text gets a blank format name.
DisplayFormat displayFormatOf(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Date:
    case ValueKind::DateET:
        return {.name = "DATE", .length = 7};
    case ValueKind::DateTime:
    case ValueKind::DateTimeET:
        return {.name = "DATETIME", .justification = Justification::Right};
    case ValueKind::Key:
    case ValueKind::Float:
        return {.justification = Justification::Right};
    case ValueKind::Text:
        break;
    }
    return {};
}

// Appends exactly `width` bytes. Without a NUL, find gives npos and the minimum is `width`, so the
// subtraction cannot wrap: "6.06" in 8 bytes gets 4 of padding.
void padCopy(std::string& out, std::size_t width, std::string_view text, char padding)
{
    text = text.substr(0, std::min(width, text.find('\0')));
    out.append(text).append(width - text.size(), padding);
}

void blankPadCopy(std::string& out, std::size_t width, std::string_view text)
{
    padCopy(out, width, text, ' ');
}

void zeroPadCopy(std::string& out, std::size_t width, std::string_view text)
{
    padCopy(out, width, text, '\0');
}

// Casts before swapping, so that the bytes are swapped at the width the file holds: 140 as quint16
// becomes 00 8C. Higher bits are dropped, so the value must fit.
template <typename Integer, typename Value>
void appendBigEndian(std::string& out, Value value)
{
    const Integer bigEndian = qToBigEndian(static_cast<Integer>(value));
    out.append(reinterpret_cast<const char*>(&bigEndian), sizeof bigEndian);
}

// The parts take 20 + 8 + 20 + 30 + 2 = 80 bytes, one record. `counts` is appended unpadded and so
// must have exactly 30 characters.
void fillHeaderRecord(std::string& out, std::string_view kind, std::string_view counts = noCounts)
{
    out += "HEADER RECORD*******";
    blankPadCopy(out, wordBytes, kind);
    out.append("HEADER RECORD!!!!!!!").append(counts).append("  ");
}

/// The first descriptor record of a library or a member, up to the operating system.
void fillDescriptorStart(std::string& out, std::string_view name, std::string_view kind)
{
    for (const std::string_view word : {std::string_view("SAS"), name, kind, sasVersion})
        blankPadCopy(out, wordBytes, word);
}

/// The rest of that record, which ends in the time of creation, and the time of modification that starts the next.
void fillStamps(std::string& out, std::string_view stamp)
{
    constexpr std::size_t unusedBytes = 24;
    // The 40 bytes before these, 24 blanks and a stamp of 16 fill one record; the second stamp
    // opens the next.
    out.append(unusedBytes, ' ').append(stamp).append(stamp);
}

// Makes four whole records. The last is the second stamp, 16 blanks, 40 bytes of label and 8 of
// type.
void fillMemberHeader(std::string& out, const XptMember& member, std::string_view stamp)
{
    constexpr std::size_t unusedBytes = 16;
    fillHeaderRecord(out, "MEMBER", "000000000000000001600000000140");
    fillHeaderRecord(out, "DSCRPTR");
    fillDescriptorStart(out, member.name, "SASDATA");
    blankPadCopy(out, wordBytes, operatingSystem);
    fillStamps(out, stamp);
    out.append(unusedBytes, ' ');
    blankPadCopy(out, xptLabelBytes, member.label);
    blankPadCopy(out, wordBytes, ""); // data set type
}

// Twelve variables give 0000000012 and twenty more zeros. A fifth digit would make the record 81
// bytes long, hence xptMaxVariables.
void fillNamestrHeader(std::string& out, std::size_t variableCount)
{
    fillHeaderRecord(out, "NAMESTR", QString::asprintf("000000%04zu00000000000000000000", variableCount).toStdString());
}

// `number` counts from 1, and `position` is the offset of the value within an observation. Dates
// count as numeric here, since they are written as numbers.
void fillNamestr(std::string& out, const Variable& variable, int number, std::size_t position)
{
    const DisplayFormat format = displayFormatOf(variable.kind);
    appendBigEndian<quint16>(out, variable.kind == ValueKind::Text ? VariableType::Character : VariableType::Numeric);
    appendBigEndian<quint16>(out, 0); // name hash
    appendBigEndian<quint16>(out, variable.storageWidth());
    appendBigEndian<quint16>(out, number);
    blankPadCopy(out, xptNameBytes, variable.name);
    blankPadCopy(out, xptLabelBytes, variable.label);
    blankPadCopy(out, wordBytes, format.name);
    appendBigEndian<quint16>(out, format.length);
    appendBigEndian<quint16>(out, 0); // decimals
    appendBigEndian<quint16>(out, format.justification);
    appendBigEndian<quint16>(out, 0); // filler
    blankPadCopy(out, wordBytes, ""); // informat
    appendBigEndian<quint32>(out, 0); // its length and decimals
    appendBigEndian<quint32>(out, position);
    out.append(namestrReservedBytes, '\0');
}

void fillObsHeader(std::string& out)
{
    fillHeaderRecord(out, "OBS");
}

} // namespace

// The result has 16 characters, on which the record lengths in fillStamps rely.
std::string xptStamp(const QDateTime& moment)
{
    // SAS writes the month in capitals, and readers that parse the stamp expect them.
    return QLocale::c().toString(moment, u"ddMMMyy:hh:mm:ss").toUpper().toStdString();
}

void fillLibraryHeader(std::string& out, std::string_view stamp)
{
    fillHeaderRecord(out, "LIBRARY");
    fillDescriptorStart(out, "SAS", "SASLIB");
    zeroPadCopy(out, wordBytes, operatingSystem);
    fillStamps(out, stamp);
    // 176 bytes are written by now, so 64 blanks complete the third record.
    out += recordPadding(out.size());
}

void fillMemberRecords(std::string& out, const XptMember& member, std::string_view stamp)
{
    fillMemberHeader(out, member, stamp);
    fillNamestrHeader(out, member.variables.size());
    int number = 0;
    std::size_t position = 0;
    for (const Variable& variable : member.variables) {
        // Widths of 8, 3 and 8 give the positions 0, 8 and 11.
        fillNamestr(out, variable, ++number, position);
        position += variable.storageWidth();
    }
    // The OBS header must start a record: three variables take 420 bytes and need 60 blanks.
    out += recordPadding(out.size());
    fillObsHeader(out);
}

std::string recordPadding(std::uint64_t bytes)
{
    // The outer modulo turns a whole record of padding into none: 160 bytes get no blanks rather
    // than 80.
    return std::string((xptRecordBytes - bytes % xptRecordBytes) % xptRecordBytes, ' ');
}

} // namespace sas
