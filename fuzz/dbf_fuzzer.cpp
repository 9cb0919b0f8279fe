#include "stat/format/dbf/table_reader.h"
#include "support.h"

#include <cstring>

namespace {

/// The tables are small, and a damaged count must not make a loop of millions of empty rows.
constexpr int maxRows = 5000;

} // namespace

/// A dBase table and its memo file. The first byte chooses the layout, the encoding, the memo mode and whether the
/// memo file is a .dbt or an .fpt; the next two give the length of the table, and the memo file is the rest.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const SilentLog silence;
    static GlobalParameters globals(scratchPath({}));
    if (size < 3)
        return 0;
    const std::uint8_t choice = data[0];
    const std::size_t tableBytes = std::min<std::size_t>(data[1] | data[2] << 8, size - 3);
    const std::string_view table = asText(data + 3, tableBytes);
    const std::string_view memo = asText(data + 3 + tableBytes, size - 3 - tableBytes);

    QFile::remove(scratchPath("t.dbt"));
    QFile::remove(scratchPath("t.fpt"));
    const QString path = scratchFile("t.dbf", table);
    scratchFile(choice & 8 ? "t.fpt" : "t.dbt", memo);

    const dbf::TableOptions options{.layout = choice & 1 ? dbf::Layout::Level7 : dbf::Layout::Standard,
                                    .encoding = static_cast<dbf::Encoding>((choice >> 1) % 3),
                                    .memoInRam = (choice & 16) != 0};
    std::optional<TextDecoder> codePage = TextDecoder::open(dbf::codePageOf(options.encoding));
    if (!codePage)
        std::abort();
    globals.setRunState(RunState::Running);
    dbf::TableReader reader(globals, path, options, *codePage);
    if (!reader.isOpen() || reader.start() != dbf::HeaderResult::Ok)
        return 0;
    std::vector<Cell> cells(static_cast<std::size_t>(reader.columnNames().size()));
    for (int row = 0; row < maxRows && reader.readRow(cells.data()) == dbf::RecordResult::Row; ++row) {
        for (std::size_t column = 0; column < cells.size(); ++column) {
            if (reader.metaData()[static_cast<qsizetype>(column)].type == MetaType::Text)
                static_cast<void>(stringCellSize(cells[column]));
        }
    }
    return 0;
}
