/*
 * Writes one member: begin appends the headers, writeRow one observation at a time, and finish the
 * blanks that complete the last record. Each row is composed in reserved memory and committed only
 * when all its fields are filled, so a refused text leaves rows_ and the output position alone.
 * finish derives the padding from rows_, which must therefore count exactly the committed rows.
 */
#include "stat/format/sas/xpt_writer.h"

namespace sas {

// startsLibrary_ has to be declared before output_, because the position is asked of `file` before
// it is moved away. Likewise texts_ and observationLength_ read conversions_ and member_, which
// must come before them.
XptWriter::XptWriter(std::unique_ptr<MyWriteFile> file, XptMember member, XptConversions conversions,
                     TooWideHandler onTooWide)
    : startsLibrary_(file->tell() == 0), output_(std::move(file)), member_(std::move(member)),
      conversions_(std::move(conversions)), texts_(conversions_.encoding, ' ', std::move(onTooWide)),
      observationLength_(rowLengthOf(member_.variables))
{
}

Status XptWriter::begin()
{
    // One stamp serves both headers, so that their times agree.
    const std::string stamp = xptStamp(QDateTime::currentDateTime());
    std::string headers;
    if (startsLibrary_)
        fillLibraryHeader(headers, stamp);
    fillMemberRecords(headers, member_, stamp);
    return output_.append(headers);
}

RowOutcome XptWriter::writeRow(const OneRow& row)
{
    char* field = output_.reserve(observationLength_);
    if (!field)
        return RowOutcome::WriteFailed;
    // Text may be encoded up to the end of this observation but not beyond, as only that much is
    // reserved. Later fields overwrite what spills over.
    char* const recordEnd = field + observationLength_;
    for (const Variable& variable : member_.variables) {
        if (variable.kind != ValueKind::Text)
            writeNumber(field, variable, row);
        else if (failed(texts_.writeStringValue(field, recordEnd, variable, textOf(row.cell(variable.column)))))
            return RowOutcome::TextRefused;
        field += variable.storageWidth();
    }
    output_.commit(observationLength_);
    ++rows_;
    return RowOutcome::Written;
}

Status XptWriter::finish()
{
    // Three rows of 30 bytes make 90 and get 70 blanks. The headers need no counting, being whole
    // records already.
    if (failed(output_.append(recordPadding(rows_ * observationLength_))))
        return Status::Failed;
    return output_.close();
}

// Text does not come here, since writeRow handles it. The date kinds get the row and column rather
// than a cell, as they read the value as text or as a double.
void XptWriter::writeNumber(char* field, const Variable& variable, const OneRow& row) const
{
    const int column = variable.column;
    switch (variable.kind) {
    case ValueKind::Key:
        return xptWriteKeyValue(field, row.cell(column));
    case ValueKind::Float:
        return xptWriteFloatValue(field, row.cell(column));
    case ValueKind::Date:
        return xptWriteDateString(field, row, column, conversions_.dates);
    case ValueKind::DateET:
        return xptWriteDateElapsed(field, row, column, conversions_.dates);
    case ValueKind::DateTime:
        return xptWriteDateTimeString(field, row, column, conversions_.dateTimes);
    case ValueKind::DateTimeET:
        return xptWriteDateTimeElapsed(field, row, column, conversions_.dateTimes);
    case ValueKind::Text:
        break;
    }
}

} // namespace sas
