/*
 * Builds workbooks for tests from short comma-separated texts. For a package, values become cells,
 * cells rows and rows a worksheet part; partsOf adds the workbook part and the relationships that
 * lead to the worksheets, and writePackage encodes and zips them. Since Parts is a plain map, a
 * test can change a part in between. An .xls file is written by a Python script with xlwt instead.
 */
#include "workbook_test.h"

#include "common/zip/zip_writer.h"

namespace {

QString cellOf(const QString& reference, const QString& value)
{
    bool isNumber = false;
    value.toDouble(&isNumber);
    if (isNumber)
        return QString("<c r='%1'><v>%2</v></c>").arg(reference, value);
    return value.isEmpty() ? "" : QString("<c r='%1' t='inlineStr'><is><t>%2</t></is></c>").arg(reference, value);
}

std::string encoded(const QString& text, PartBytes bytes)
{
    if (bytes == PartBytes::Utf8)
        return text.toStdString();
    const bool bigEndian = bytes == PartBytes::Utf16BigEndian || bytes == PartBytes::Utf16BigEndianWithMark;
    const bool marked = bytes == PartBytes::Utf16BigEndianWithMark || bytes == PartBytes::Utf16LittleEndianWithMark;
    std::string result;
    // The mark is one more unit in front, so it follows the byte order of the rest: FE FF for
    // big-endian, FF FE for little-endian.
    for (const QChar unit : (marked ? QString(QChar(0xFEFF)) : QString()) + text) {
        const auto high = static_cast<char>(unit.unicode() >> 8);
        const auto low = static_cast<char>(unit.unicode() & 0xFF);
        result += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return result;
}

} // namespace

QString rowsOf(const QString& values)
{
    QString rows;
    int number = 0;
    for (const QString& line : values.split('\n')) {
        // Empty lines and fields still count, so an empty line followed by ",5" gives a single
        // cell, B2. A column is named by one letter, which allows for 26.
        const QString row = QString::number(++number);
        QString cells;
        char column = 'A';
        for (const QString& value : line.split(','))
            cells += cellOf(column++ + row, value);
        if (!cells.isEmpty())
            rows += QString("<row r='%1'>%2</row>").arg(row, cells);
    }
    return rows;
}

QString worksheetOf(const QString& rows, const QString& afterRows)
{
    return "<worksheet><sheetData>" + rows + "</sheetData>" + afterRows + "</worksheet>";
}

Parts partsOf(const QList<Sheet>& sheets)
{
    Parts parts;
    QString list;
    QString relationships;
    for (const Sheet& sheet : sheets) {
        // Numbers the sheets from 1 by the size of the map, which is why the other two parts are
        // added only after the loop.
        const QString number = QString::number(parts.size() + 1);
        list += QString("<sheet name='%1' r:id='rId%2'/>").arg(sheet.name.toHtmlEscaped(), number);
        relationships += QString("<Relationship Id='rId%1' Target='worksheets/sheet%1.xml'/>").arg(number);
        parts["xl/worksheets/sheet" + number + ".xml"] = worksheetOf(rowsOf(sheet.values));
    }
    parts["xl/workbook.xml"] = "<workbook><workbookPr/><sheets>" + list + "</sheets></workbook>";
    parts["xl/_rels/workbook.xml.rels"] = "<Relationships>" + relationships + "</Relationships>";
    return parts;
}

Parts partsWithRows(const QString& rows)
{
    Parts parts = partsOf({{"Sheet1", ""}});
    parts[firstWorksheet] = worksheetOf(rows);
    return parts;
}

void WorkbookTest::writePackage(const QString& name, const Parts& parts, PartBytes bytes) const
{
    const auto package = ZipWriter::create(nullptr, path(name));
    for (const QString& part : parts.keys())
        std::ignore = package->addEntry(part.toStdString(), encoded(parts[part], bytes));
    ASSERT_EQ(package->close(), Status::Ok);
}

void WorkbookTest::writeWorkbook(const QString& name, const QList<Sheet>& sheets) const
{
    if (!name.endsWith(".xls"))
        return writePackage(name, partsOf(sheets));
    QString statements = R"(
def add(name, values):
    sheet = book.add_sheet(name)
    for row, line in enumerate(values.split('\n')):
        for column, value in enumerate(line.split(',')):
            if value:
                sheet.write(row, column, float(value) if value[0].isdigit() else value)
)";
    // The values go into a triple-quoted Python string because they may span lines.
    for (const Sheet& sheet : sheets)
        statements += QString("add('%1', '''%2''')\n").arg(sheet.name, sheet.values);
    writeXls(name, statements);
}

void WorkbookTest::writeXls(const QString& name, const QString& statements) const
{
    python("import sys, xlwt\nbook = xlwt.Workbook()\n" + statements + "\nbook.save(sys.argv[1])", {name});
}

RunResult WorkbookTest::readPackage(const Parts& parts, const QString& attributes, const QString& children)
{
    writePackage("book.xlsx", parts);
    return run({"<readExcel fileName='book.xlsx' " + attributes + ">" + children + "</readExcel>"});
}
