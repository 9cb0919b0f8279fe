#pragma once

#include <QStringView>

#include <cstdint>

namespace excel_read {

/// What a number format shows of a serial day number.
enum class DateKind : std::uint8_t {
    None,
    Date,
    Time,
    DateTime,
    ElapsedTime ///< [h]:mm, a duration: its hours go on past a day
};

DateKind dateKindOfBuiltInFormat(int id);
/// Judges a format code such as "dd/mm/yyyy" by its letters, leaving out those that are only displayed.
DateKind dateKindOfFormatCode(QStringView code);

} // namespace excel_read
