#pragma once

#include <varnoque/cell.h>

#include <cmath>

namespace tree_write {

enum class NullString { Null = 0, Empty = 1, Omit = 2 };
enum class NullNumber { Null = 0, Omit = 1 };
enum class NonFinite { AsIs = 0, Null = 1, Omit = 2 };

/// What is written for a cell.
enum class Spelling { Value, Null, Omitted };

/// What becomes of the cells that hold no ordinary value. The Value of a missing text is the empty text.
struct SpellingRules {
    Spelling missingText;
    Spelling missingNumber;
    Spelling nonFinite;

    static SpellingRules from(NullString nullString, NullNumber nullNumber, NonFinite nan)
    {
        const auto choose = [](bool null, bool omit) {
            return null ? Spelling::Null : omit ? Spelling::Omitted : Spelling::Value;
        };
        return {choose(nullString == NullString::Null, nullString == NullString::Omit),
                nullNumber == NullNumber::Omit ? Spelling::Omitted : Spelling::Null,
                choose(nan == NonFinite::Null, nan == NonFinite::Omit)};
    }

    Spelling spellingOf(MetaType type, Cell cell) const
    {
        if (type == MetaType::Key)
            return keyOf(cell) >= reservedKey ? missingNumber : Spelling::Value;
        if (type != MetaType::Float)
            return *cell == *missingTextCell ? missingText : Spelling::Value;
        if (std::isfinite(floatOf(cell)))
            return Spelling::Value;
        return isMissingFloat(cell) ? missingNumber : nonFinite;
    }
};

/// For places where something must stand.
constexpr Spelling unlessOmitted(Spelling spelling, Spelling instead)
{
    return spelling == Spelling::Omitted ? instead : spelling;
}

} // namespace tree_write
