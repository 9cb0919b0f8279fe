#include "parquet/format/parquet_reader.h"
#include "support.h"

namespace {

/// A few bytes can stand for billions of sound rows.
constexpr int maxRows = 20'000;

/// Reads every byte of the row's cells, so that the sanitizer sees one that points astray.
void touchCells(const OneRow& row)
{
    for (int column = 0; column < row.columnCount(); ++column) {
        const MetaType type = row.getMetaType(column);
        const Cell cell = row.cell(column);
        const std::size_t size = type == MetaType::Key     ? sizeof missingKeyCell
                                 : type == MetaType::Float ? sizeof missingFloatCell
                                                           : stringCellSize(cell);
        static std::vector<Byte> copy;
        copy.assign(cell, cell + size);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const SilentLog silence;
    OneRow row;
    parquet::ParquetReader reader(row, /*int64ToKey=*/size % 2 == 0, {});
    if (failed(reader.open(nullptr, scratchFile("input.parquet", asText(data, size)))))
        std::abort();
    while (reader.rowsRead() < maxRows && reader.nextRow() == parquet::ReadResult::Row)
        touchCells(row);
    return 0;
}
