#pragma once

#include "common/text/date_parser.h"

#include <varnoque/one_row.h>

/// The numeric values of a transport file. Each writer fills eight bytes; what it cannot convert is missing.
namespace sas {

enum class ElapsedUnit { Second, Minute, Hour, Day, Week };

/// How to read the dates, or the date-times, of a table.
struct TimeReading {
    /// `reference` is in seconds since 1970. A unit that is not known counts as seconds.
    TimeReading(const QString& pattern, ElapsedUnit unit, qint64 reference);

    DateParser parser;
    double secondsPerUnit;
    double referenceSeconds;
};

void xptWriteKeyValue(char* field, Cell cell);
void xptWriteFloatValue(char* field, Cell cell);

// Days since the start of 1960.
void xptWriteDateString(char* field, const OneRow& row, int column, const TimeReading& reading);
void xptWriteDateElapsed(char* field, const OneRow& row, int column, const TimeReading& reading);

// Whole seconds since the start of 1960.
void xptWriteDateTimeString(char* field, const OneRow& row, int column, const TimeReading& reading);
void xptWriteDateTimeElapsed(char* field, const OneRow& row, int column, const TimeReading& reading);

} // namespace sas
