// The XML inside a workbook. An input is a byte of options, then the parts below, separated by zero bytes.
#include "excel_read/format/xlsx_table.h"
#include "support.h"

using namespace excel_read;

namespace {

// The order is the input format: the first text becomes the workbook part, the sixth the links of
// the sheet. Changing it gives stored inputs another meaning.
const QStringList partNames = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml",
                               "xl/styles.xml",   "xl/worksheets/sheet1.xml",   "xl/worksheets/_rels/sheet1.xml.rels"};

constexpr int maxRowsRead = 2000;
constexpr std::size_t smallBufferBytes = 1024;

// Stands in for a package file. It keeps views, not copies, so the input bytes must outlive it.
class PartsInMemory final : public PackageInput {
public:
    explicit PartsInMemory(std::string_view bytes)
    {
        for (const QString& name : partNames) {
            // Without a zero byte, find answers npos and the part takes all that is left; the
            // parts after it are then empty.
            parts_[name] = bytes.substr(0, bytes.find('\0'));
            // The minimum matters for a last part without a zero byte: of "AB" the part has 2
            // bytes, and removing 3 would go past the end.
            bytes.remove_prefix(std::min(parts_[name].size() + 1, bytes.size()));
        }
    }

    // An empty text counts as an absent part, so an input can leave out any of them.
    bool hasEntry(const QString& name) const override { return !parts_.value(name).empty(); }

    Status openEntry(const QString& name) override
    {
        // There is one read position, so opening an entry abandons the one before it.
        rest_ = parts_.value(name);
        return okIf(!rest_.empty());
    }

    std::int64_t read(void* buffer, std::size_t maxBytes) override
    {
        const std::size_t count = rest_.copy(static_cast<char*>(buffer), maxBytes);
        rest_.remove_prefix(count);
        return static_cast<std::int64_t>(count);
    }

private:
    QHash<QString, std::string_view> parts_;
    std::string_view rest_;
};

// Damaged parts are the normal case here, so the reports are dropped.
class Unconcerned final : public XlsxObserver {
    void unsupportedCell(const QString& /*type*/, qint64 /*row*/) override {}
    void rowOutOfOrder(qint64 /*row*/) override {}
    void outsideSheet(const QString& /*place*/) override {}
    void damagedStyles() override {}
    void missingStyles(const QString& /*part*/) override {}
    void missingSharedStrings(const QString& /*part*/) override {}
};

void readRows(XlsxTable& table, bool asLaterSheet)
{
    const TableColumns columns = table.defineColumns();
    // Fits the table to its own columns, which takes the path of a later sheet whose columns
    // match.
    if (asLaterSheet)
        table.fitColumns(columns);
    // Gives every cell a valid value, even one that fillNextRow might leave alone.
    std::vector<Cell> cells(columns.count(), missingTextCell);
    for (int row = 0; row < maxRowsRead && table.fillNextRow(cells.data()); ++row) {
        for (const Cell cell : cells)
            qStringFromBytes(cell);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The shift binds tighter than the "&". A first byte of 5 sets bits 0 and 2, which means a
    // fixed column count and dropped empty rows. Bit 5 works in reverse: setting it turns
    // datesByStyle off.
    const auto option = [data](int bit) { return (data[0] >> bit & 1) != 0; };
    const TableOptions options{.columnMode = option(0) ? ColumnMode::Count : ColumnMode::Automatic,
                               .columnCount = 3,
                               .rowMode = option(1) ? RowMode::Count : RowMode::Automatic,
                               .firstRow = 2,
                               .rowCount = 5,
                               .mergeByName = true};
    const XlsxOptions xlsxOptions{.dropEmptyRows = option(2),
                                  .readFormulas = option(3),
                                  .extractLinks = option(4),
                                  .datesByStyle = !option(5),
                                  .dateColumns = {1, 2},
                                  .dateFormat = "d MMM yyyy hh:mm"};

    PartsInMemory package(asText(data + 1, size - 1));
    PartReader part(package, smallBufferBytes);
    WorkbookPart workbook;
    if (failed(workbook.read(part)))
        return 0;
    Unconcerned observer;
    XlsxTable table(part, workbook, options, xlsxOptions, observer);
    // With no sheets, value(0) gives a default value, which open then has to deal with. isEmpty is
    // asked only after a successful open.
    if (!failed(table.open(workbook.sheetIds.value(0))) && !table.isEmpty())
        readRows(table, option(6));
    return 0;
}
