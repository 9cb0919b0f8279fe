// A legacy workbook: whatever passes our check of its records must not break FreeXL.
#include "excel_read/format/xls_table.h"
#include "support.h"

using namespace excel_read;

/// FreeXL does not free everything when it gives a file up.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfreexl";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto workbook = XlsWorkbook::open(scratchFile("book.xls", asText(data, size)), XlsWorkbook::Content::Cells);
    for (int sheet = 0; workbook && sheet < workbook->sheetNames().size(); ++sheet) {
        workbook->selectSheet(sheet);
        XlsTable table(*workbook, {});
        if (table.isEmpty())
            continue;
        std::vector<Cell> cells(table.defineColumns().count());
        while (!table.atEnd())
            table.fillNextRow(cells.data());
    }
    return 0;
}
