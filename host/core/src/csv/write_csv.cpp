/*
 * Writes incoming rows to a CSV file and passes a copy of each on. The file is opened, and its
 * header written, at the first row, or in finish() when no row came. appendField() builds a line
 * as UTF-16 in line_, and writeLine() sends it out as UTF-8 and empties line_ for the next. With
 * noOutput set or the run stopped, nothing more is written.
 */
#include "csv/write_csv.h"

#include "write_file.h"

namespace {

/// The empty text needs them to differ from the missing value.
bool needsQuotes(Utf16View text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u',' || text[i] == u'"' || text[i] == u'\r' || text[i] == u'\n')
            return true;
    }
    return text.empty();
}

void check(Status status)
{
    if (failed(status))
        throw std::runtime_error("cannot write to it");
}

} // namespace

ActionWriteCSV::ActionWriteCSV(const XMLNode& node, GlobalParameters* globals)
    : CsvAction(node, globals, ActionRole::Writer, ActionGroup::Output)
{
}

ActionItem* ActionWriteCSV::newFromXML(XMLNode node, GlobalParameters* globals) const
{
    return new ActionWriteCSV(node, globals);
}

void ActionWriteCSV::saveXML(QTextStream& stream, const QString& name)
{
    saveFileName(stream, name);
    stream << "/>\n";
}

// A file is still open here only after an error or a stop; the rows that came until then are worth having.
Status ActionWriteCSV::close()
{
    // Moving leaves file_ null, so the engine's close() after a successful finish() has nothing
    // left to do and returns Ok.
    const auto file = std::move(file_);
    // An error may have left half a line, which must not begin the next run's file.
    line_.clear();
    return file ? file->close(nullptr, 0) : Status::Ok;
}

RowResult ActionWriteCSV::nextRow()
{
    const OneRow* row = getNextRowFromInPin(0);
    const bool writing = !globals()->noOutput && globals()->isRunning();
    if (row == nullptr) {
        if (writing)
            finish();
        return RowResult::Finished;
    }
    if (writing)
        writeRow(*row);
    getOutputRowForOutputPin(0)->copyFrom(*row);
    setRowReadyForOutput(0);
    return RowResult::Continue;
}

void ActionWriteCSV::openAndWriteHeader(const OneRow& columns)
{
    file_ = path() == standardStream ? openStandardOutput() : MyWriteFile::newMyWriteFile(globals(), path(), false);
    if (!file_)
        throw std::runtime_error("cannot open it for writing");
    // Without columns the file stays empty; writeLine() would put a blank line into it.
    if (columns.columnCount() == 0)
        return;
    for (int column = 0; column < columns.columnCount(); ++column)
        appendField(column, columns.colName(column));
    writeLine();
}

void ActionWriteCSV::writeRow(const OneRow& row)
{
    if (!file_)
        openAndWriteHeader(row);
    // One scratch serves the whole row, so each text is appended before the next column is asked
    // for.
    NumberText scratch;
    for (int column = 0; column < row.columnCount(); ++column)
        appendField(column, row.col(column, scratch));
    writeLine();
}

void ActionWriteCSV::finish()
{
    if (!file_)
        openAndWriteHeader(outputColumns());
    // Checked here because a failure to write may show only on closing.
    check(close());
}

void ActionWriteCSV::appendField(int column, Utf16View text)
{
    if (column > 0)
        line_ += u',';
    // A missing value leaves nothing between the commas. In a table of one column that makes a
    // blank line, which ActionReadCSV reads back as missing.
    if (text.isNull())
        return;
    if (!needsQuotes(text)) {
        line_.resize(line_.size() + text.size());
        text.copyTo(line_.data() + line_.size() - text.size());
        return;
    }
    line_ += u'"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A quote inside the text is doubled: a"b is written as "a""b".
        if (text[i] == u'"')
            line_ += u'"';
        line_ += text[i];
    }
    line_ += u'"';
}

void ActionWriteCSV::writeLine()
{
    line_ += u"\r\n";
    // appendToBuffer() does not check for room, so the buffer must first hold the encoder's upper
    // bound. It never shrinks, which spares later lines the resizing.
    utf8_.resize(std::max<std::size_t>(utf8_.size(), encoder_.requiredSpace(std::ssize(line_))));
    const char* end = encoder_.appendToBuffer(utf8_.data(), line_);
    line_.clear();
    check(file_->write(utf8_.data(), end - utf8_.data()));
}
