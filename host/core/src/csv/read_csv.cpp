/*
 * Reads a table from a CSV file, one row for each call of nextRow(). The first call opens the file
 * and sets up the columns from the header and the action's attributes; each call then parses one
 * record, makes a cell of each field and publishes the row. Input that does not fit throws, which
 * the base class turns into a stopped run. close() drops the parser, so the next run begins at the
 * header again.
 */
#include "csv/read_csv.h"

#include <charconv>

namespace {

/// Nothing unless the whole field, blanks at its ends aside, is such a number.
template <typename Number>
std::optional<Number> parseNumber(QStringView field)
{
    field = field.trimmed();
    // std::from_chars accepts no leading plus sign.
    if (field.startsWith(u'+'))
        field = field.sliced(1);
    QVarLengthArray<char> ascii;
    // A character outside Latin-1 becomes 0, at which the parse stops short, so the field is
    // refused.
    for (const QChar character : field)
        ascii.append(character.toLatin1());

    Number value = 0;
    const auto [end, error] = std::from_chars(ascii.begin(), ascii.end(), value);
    // Both tests are needed: 12x stops early without an error, while 4294967296 is consumed whole
    // but out of range for std::uint32_t.
    return error == std::errc() && end == ascii.end() ? std::optional(value) : std::nullopt;
}

} // namespace

ActionReadCSV::ActionReadCSV(const XMLNode& node, GlobalParameters* globals)
    : CsvAction(node, globals, ActionRole::Reader, ActionGroup::Input), types_(xmltoa(node.getAttribute("types"))),
      sortedOn_(xmltoa(node.getAttribute("sortedOn")))
{
}

ActionItem* ActionReadCSV::newFromXML(XMLNode node, GlobalParameters* globals) const
{
    return new ActionReadCSV(node, globals);
}

void ActionReadCSV::saveXML(QTextStream& stream, const QString& name)
{
    saveFileName(stream, name);
    if (!types_.isEmpty())
        stream << " types='" << ToXMLStringTool::toXML(types_) << '\'';
    if (!sortedOn_.isEmpty())
        stream << " sortedOn='" << ToXMLStringTool::toXML(sortedOn_) << '\'';
    stream << "/>\n";
}

Status ActionReadCSV::init()
{
    completion_ = 0;
    return Status::Ok;
}

Status ActionReadCSV::close()
{
    parser_.reset();
    cells_.deepReset();
    return Status::Ok;
}

RowResult ActionReadCSV::nextRow()
{
    if (!parser_)
        openAndReadHeader();
    OneRow& row = *getOutputRowForOutputPin(0);
    if (!nextDataRecord(row.columnCount()))
        return RowResult::Finished;

    // This has to come before the first makeCell() of the row, because the new cells are built in
    // this buffer.
    cells_.reset();
    for (int column = 0; column < row.columnCount(); ++column)
        row.setCol(column, makeCell(parser_->field(column), row.getMetaType(column)));
    // Relaxed order is enough, as no other data is read on the strength of this number.
    completion_.store(parser_->progress(), std::memory_order_relaxed);
    setRowReadyForOutput(0);
    return RowResult::Continue;
}

void ActionReadCSV::openAndReadHeader()
{
    auto file = MyReadFile::newMyReadFile(globals(), path() == standardStream ? "/dev/stdin" : path(), true, false);
    if (!file)
        throw std::runtime_error("cannot open it for reading");
    // An empty file has no header: no columns are set up, and nextRow() then finds no record and
    // finishes.
    if (!parser_.emplace(std::move(file)).nextRecord())
        return;

    OneRow& row = *getOutputRowForOutputPin(0);
    row.setNumberOfColumns(parser_->fieldCount());
    for (int column = 0; column < row.columnCount(); ++column) {
        row.setColName(column, parser_->field(column).toString());
        row.setMetaType(column, typeOfColumn(column));
    }
    if (sortedOn_.isEmpty())
        return;
    // The attribute only declares an order that the file is said to have; the rows are neither
    // sorted nor compared here.
    const int sortColumn = row.getIndexOfColumn(sortedOn_);
    if (sortColumn < 0)
        parser_->reject(QString("there is no column '%1' to be sorted on").arg(sortedOn_));
    row.setSortInfos({SortInfo{sortColumn}});
}

MetaType ActionReadCSV::typeOfColumn(int column) const
{
    // Columns beyond the end of types_ are text: with two letters given, the third column is Text.
    const auto type = column < types_.size() ? static_cast<MetaType>(types_[column].toLatin1()) : MetaType::Text;
    if (type != MetaType::Key && type != MetaType::Float && type != MetaType::Text)
        throw std::runtime_error("'types' takes the letters K, F and U only");
    return type;
}

/// Passes over blank lines, except in a table of one column, where they are missing values.
bool ActionReadCSV::nextDataRecord(int columnCount)
{
    while (parser_->nextRecord()) {
        // This test comes first so that a blank line, which parses as one null field, counts as a
        // row when there is one column. With three columns it is skipped below, whereas a line
        // holding only "" is rejected, its field not being null.
        if (parser_->fieldCount() == columnCount)
            return true;
        if (parser_->fieldCount() > 1 || !parser_->field(0).isNull())
            parser_->reject(QString("%1 fields instead of %2").arg(parser_->fieldCount()).arg(columnCount));
    }
    return false;
}

Cell ActionReadCSV::makeCell(QStringView field, MetaType type)
{
    // Text keeps its blanks, and a quoted empty field stays an empty text. For keys and numbers,
    // both kinds of empty field are missing values, but a field of blanks alone fails to parse and
    // is rejected.
    if (type == MetaType::Text)
        return field.isNull() ? missingTextCell : bytesFromQString(cells_, Utf16View(field.utf16(), field.size()));
    if (field.isEmpty())
        return missingCell(type);

    if (type == MetaType::Key) {
        if (const auto key = parseNumber<std::uint32_t>(field))
            return makeKeyCell(cells_, *key);
    } else if (const auto value = parseNumber<double>(field)) {
        return makeFloatCell(cells_, *value);
    }
    parser_->reject(QString("'%1' is no %2").arg(field, type == MetaType::Key ? u"key" : u"number"));
}
