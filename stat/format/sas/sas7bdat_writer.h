#pragma once

#include "stat/format/sas/block_output.h"
#include "stat/format/sas/sas7bdat_metadata.h"
#include "stat/format/sas/table_writer.h"
#include "stat/format/sas/text_fields.h"

namespace sas {

/// Writes an uncompressed .sas7bdat file in UTF-8. Rows are composed inside their data page; the numbers of pages
/// and of rows are patched into the metadata at the end.
class Sas7bdatWriter final : public TableWriter {
public:
    /// `metadata` describes `variables`, which are keys, floats and texts.
    Sas7bdatWriter(std::unique_ptr<MyWriteFile> file, Variables variables, Sas7bdatMetadata metadata,
                   TooWideHandler onTooWide);

    Status begin() override { return output_.append(metadata_.bytes()); }
    RowOutcome writeRow(const OneRow& row) override;
    Status finish() override;

private:
    Status writeValues(char* field, const OneRow& row);
    char* nextRowSlot() const { return page_ + pageHeaderBytes + rowsInPage_ * rowLength_; }
    void commitPage();

    BlockOutput output_;
    Variables variables_;
    Sas7bdatMetadata metadata_;
    TextFields texts_;
    std::size_t rowLength_;
    std::size_t rowsPerPage_;

    char* page_ = nullptr;
    std::size_t rowsInPage_ = 0;
    std::uint64_t dataPages_ = 0;
    std::uint64_t rows_ = 0;
};

} // namespace sas
