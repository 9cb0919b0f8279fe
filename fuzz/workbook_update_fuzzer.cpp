/*
 * Packs the parts found in the input into a workbook file and updates it twice, once with an added
 * sheet and once with a sheet chosen by number. Each update writes a single row with one link
 * cell. A source that the writer refuses on opening is fine, but a failure after that aborts.
 */
#include "excel_write/format/workbook_writer.h"
#include "support.h"

using namespace xlsx_write;

namespace {

/// The input is the texts of these parts, with a zero byte after each. fuzz/seeds.py has the same list.
constexpr const char* partNames[] = {
    "[Content_Types].xml",      "xl/_rels/workbook.xml.rels",          "xl/workbook.xml",     "xl/styles.xml",
    "xl/worksheets/sheet1.xml", "xl/worksheets/_rels/sheet1.xml.rels", "xl/tables/table1.xml"};

// Empty texts are left out of the package, so an input can omit a part. The package is closed
// before it is opened for reading, because the directory of a zip file comes at its end. The
// caller has to check for null.
std::unique_ptr<ZipReader> packageOf(std::string_view input)
{
    const QString name = scratchPath("source.xlsx");
    const std::unique_ptr<ZipWriter> package = ZipWriter::create(nullptr, name);
    for (const char* part : partNames) {
        const std::string_view text = input.substr(0, input.find('\0'));
        input.remove_prefix(std::min(text.size() + 1, input.size()));
        if (!text.empty() && failed(package->addEntry(part, text)))
            std::abort();
    }
    return failed(package->close()) ? nullptr : ZipReader::open(nullptr, name);
}

void update(ZipReader& source, const SheetOptions& sheet)
{
    static const QString link = "URL(\"x\")";
    // Declared before the row, so that the bytes of its cell outlive it.
    RowBuffer cells(memConsumptionInByte(link.size()));
    OneRow row;
    row.setNumberOfColumns(1);
    row.setCol(0, bytesFromQString(cells, link));

    const WriteOptions options{.columns = {{0, "link"}},
                               .cells = {.floatFormat = FloatFormat::parse("%g").value(), .urlTag = true},
                               .sheet = sheet,
                               .rangeName = "Range"};
    WorkbookWriter writer(ZipWriter::create(nullptr, scratchPath("result.xlsx")), options,
                          [](Notice, const QString&) {});
    // Whatever is wrong with the source has to show before the first row.
    if (!failed(writer.open(&source)) && (failed(writer.writeRow(row)) || failed(writer.finish())))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (const std::unique_ptr<ZipReader> source = packageOf(asText(data, size))) {
        update(*source, {.choice = SheetChoice::Add, .name = "Sheet1"});
        // Start rows 0 to 3 follow from the input length; 10 bytes give 2.
        update(*source, {.choice = SheetChoice::ByNumber, .startRow = static_cast<std::int64_t>(size % 4)});
    }
    return 0;
}
