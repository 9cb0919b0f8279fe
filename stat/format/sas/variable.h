#pragma once

#include <QString>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace sas {

/// Every number takes this many bytes, in both file formats.
inline constexpr std::size_t numberWidth = 8;
/// The widest character variable that SAS, and ReadStat, can read.
inline constexpr std::size_t maxTextWidth = 32767;

enum class ValueKind {
    Key,
    Float,
    Text,
    Date,      ///< a date given as text
    DateET,    ///< a date given as the time elapsed since a reference
    DateTime,  ///< a date and time given as text
    DateTimeET ///< a date and time given as the time elapsed since a reference
};

/// A column of the input as a SAS file declares it.
struct Variable {
    int column = 0; ///< in the input row
    QString columnName;
    std::string name;  ///< encoded, and no longer than the format allows
    std::string label; ///< likewise
    ValueKind kind = ValueKind::Float;
    std::size_t width = numberWidth; ///< the most bytes that a value may have

    /// The bytes that it takes in a row. SAS knows no variable without any.
    std::size_t storageWidth() const { return std::max<std::size_t>(width, 1); }
};

using Variables = std::vector<Variable>;

/// Blanks at the end of a name are mere padding to SAS.
inline std::string_view withoutPadding(std::string_view name)
{
    return name.substr(0, name.find_last_not_of(' ') + 1);
}

inline std::size_t rowLengthOf(const Variables& variables)
{
    std::size_t length = 0;
    for (const Variable& variable : variables)
        length += variable.storageWidth();
    return length;
}

} // namespace sas
