#pragma once

#include "stat/format/sas/block_output.h"
#include "stat/format/sas/table_writer.h"
#include "stat/format/sas/text_fields.h"
#include "stat/format/sas/xpt_records.h"
#include "stat/format/sas/xpt_values.h"

namespace sas {

struct XptConversions {
    Encoding encoding;
    TimeReading dates;
    TimeReading dateTimes;
};

/// Adds one member to a SAS transport file of version 5. An empty file gets its library header first.
class XptWriter final : public TableWriter {
public:
    /// `file` stands at its end. The member keeps within the limits of the format.
    XptWriter(std::unique_ptr<MyWriteFile> file, XptMember member, XptConversions conversions,
              TooWideHandler onTooWide);

    Status begin() override;
    RowOutcome writeRow(const OneRow& row) override;
    Status finish() override;

private:
    void writeNumber(char* field, const Variable& variable, const OneRow& row) const;

    bool startsLibrary_;
    BlockOutput output_;
    XptMember member_;
    XptConversions conversions_;
    TextFields texts_;
    std::size_t observationLength_;
    std::uint64_t rows_ = 0;
};

} // namespace sas
