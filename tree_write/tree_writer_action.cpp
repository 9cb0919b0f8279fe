/*
 * Writes table rows as a nested text document, in the format that a TreeFormat describes.
 * prepareOutput() creates the run, beginOutput() uses the first row to compile the levels and
 * build the engine, and writeRow() feeds that engine, so they must be called in this order. The
 * engine's text collects in a buffer, which flush() moves to the file, opening it on first use.
 * finishDocument() closes the levels and adds the suffix, and releaseOutput() drops the run.
 * Settings are loaded and saved separately from this, through the exchange methods and
 * saveChildren().
 */
#include "tree_write/tree_writer_action.h"

#include "tree_write/format/level_engine.h"
#include "tree_write/level_elements.h"

using namespace tree_write;

namespace {

QString textOfChild(const XMLNode& node, const char* name, const QString& fallback)
{
    const XMLNode child = node.getChildNode(name);
    return child.isEmpty() ? fallback : child.getText();
}

// Leaves out a text equal to its default, which textOfChild() puts back on loading. Both must be
// given the same default, and changing one alters the meaning of settings saved without the text.
void saveTextChild(QTextStream& stream, const char* name, const QString& text, const QString& fallback)
{
    if (text != fallback)
        stream << "\t<" << name << '>' << ToXMLStringTool::toXML(text) << "</" << name << ">\n";
}

} // namespace

// The state of one run. Members are destroyed in reverse order, so the engine goes before the
// syntax it was built on, and the syntax before its buffer.
struct TreeWriterAction::Run {
    explicit Run(FloatFormat format) : floatFormat(std::move(format)) {}

    FloatFormat floatFormat;
    OutputBuffer buffer;
    std::unique_ptr<Syntax> syntax;
    std::optional<LevelEngine> engine;  ///< from the first written row on
    std::unique_ptr<DocumentFile> file; ///< opened only when there is something to put in it
};

TreeWriterAction::TreeWriterAction(const XMLNode& node, GlobalParameters* globals, const ActionInfo& info,
                                   const TreeFormat& format)
    : WriterAction(node, globals, info), prefix(textOfChild(node, "Prefix", format.defaultPrefix)),
      suffix(textOfChild(node, "Suffix", format.defaultSuffix)),
      levels(loadLevels(node.getChildNode("Levels"), format.dialect)), format_(format)
{
    // Settings without levels get a single one made from the older attributes. From here on there
    // is at least one level, which the panels rely on when they take the first or skip it.
    if (levels.empty())
        levels = oldFormLevels(node);
}

TreeWriterAction::~TreeWriterAction() = default;

std::vector<WriteLevel> TreeWriterAction::oldFormLevels(const XMLNode& node) const
{
    WriteItem columns{.type = format_.allColumnsType};
    if (!xmltob(node.getAttribute("writeAllColumns"), true))
        columns = {.type = format_.selectedColumnsType, .columns = fromXMLSL(node.getChildNode("ToWrite"))};
    // The row becomes three items: the opening text, the columns and the closing text.
    return {{.items = {{.text = format_.rowStart}, columns, {.text = format_.rowEnd}}}};
}

void TreeWriterAction::exchangeFileParameters(ParameterExchange& exchange)
{
    exchange.fileName("fileName", fileName);
    // Saving knows two modes only: anything other than Create is written as Append.
    FileMode savedMode = fileMode == FileMode::Create ? FileMode::Create : FileMode::Append;
    // Loading passes the member itself, so that the value read ends up in it; saving passes the
    // reduced local.
    exchange.value("fileMode", exchange.isLoading() ? fileMode : savedMode, FileMode::Create);
}

void TreeWriterAction::exchangeRowParameters(ParameterExchange& exchange)
{
    exchange.value("checkNameCollision", checkNameCollision, true);
    exchange.value("createDir", createDir, false);
    exchange.value("writeAllRows", rowFilter.writeAllRows, true);
    exchange.value("testCol", rowFilter.testCol);
    exchange.value("testValue", rowFilter.testValue);
}

void TreeWriterAction::exchangeValueParameters(ParameterExchange& exchange)
{
    exchange.value("nullString", nullString, NullString::Omit);
    exchange.value("nullNumber", nullNumber, NullNumber::Omit);
    exchange.value("nan", nan, NonFinite::Null);
    exchange.value("floatToString", floatToString, "%g");
}

void TreeWriterAction::saveChildren(QTextStream& stream) const
{
    // Ends the start tag that is still open, so attributes have to be written before this.
    stream << ">\n";
    saveTextChild(stream, "Prefix", prefix, format_.defaultPrefix);
    saveTextChild(stream, "Suffix", suffix, format_.defaultSuffix);
    saveLevels(stream, levels);
    stream << "</" << typeName() << ">\n";
}

Status TreeWriterAction::prepareOutput()
{
    // Parsed before any output, so a bad format fails without a file being opened.
    const std::optional<FloatFormat> floatFormat = FloatFormat::parse(floatToString);
    if (!floatFormat)
        return fail(badFloatFormatMessage(floatToString));
    run_ = std::make_unique<Run>(*floatFormat);
    return Status::Ok;
}

Status TreeWriterAction::beginOutput(const OneRow& firstRow)
{
    const SpellingRules rules = SpellingRules::from(nullString, nullNumber, nan);
    run_->syntax = makeSyntax(firstRow, run_->buffer, {rules, run_->floatFormat});
    // Holds either the compiled levels or the fault that stopped them; a fault ends the run with
    // its message before the engine exists.
    auto compiled = compileLevels(levels, firstRow, dialect(), *run_->syntax);
    if (const auto* fault = std::get_if<LevelFault>(&compiled))
        return fail(messageFor(*fault));
    run_->engine.emplace(std::get<std::vector<CompiledLevel>>(std::move(compiled)), firstRow, *run_->syntax);
    return doCheckNameCollision(firstRow, checkNameCollision, *this, {}, fileName);
}

Status TreeWriterAction::writeRow(const OneRow& row)
{
    run_->engine->writeRow(row.cells());
    // An overflow goes to flush() too, because that is where it is reported.
    return run_->buffer.isFull() || run_->buffer.overflowed() ? flush() : Status::Ok;
}

void TreeWriterAction::releaseOutput()
{
    run_.reset();
}

Status TreeWriterAction::finishDocument()
{
    // Without any row there is no engine, hence no open level and no end of document to write.
    if (run_->engine) {
        run_->engine->closeOpenLevels();
        run_->syntax->endDocument();
    }
    // With no file, no text and no alwaysWrite, nothing is created. An overflowed buffer must not
    // pass for an empty one, so it goes on to flush() and fails there.
    if (!run_->file && run_->buffer.text().empty() && !run_->buffer.overflowed() && !alwaysWrite)
        return Status::Ok;
    // flush() comes first even with an empty buffer: it opens the file and writes the prefix, so
    // the suffix has a file to go to.
    if (failed(flush()) || failed(writeText(expandString(suffix).toStdString())))
        return Status::Failed;
    // Takes the file out of the run before closing it, so a failed close does not leave it there.
    return checkWritten(std::exchange(run_->file, nullptr)->close());
}

Status TreeWriterAction::flush()
{
    if (run_->buffer.overflowed())
        return fail(writingError("output buffer too small\n"));
    // Opening writes the head and prefix, so it has to come before the buffered text. The buffer
    // is cleared only after a successful write.
    if ((!run_->file && failed(openDocument())) || failed(writeText(run_->buffer.text())))
        return Status::Failed;
    run_->buffer.clear();
    return Status::Ok;
}

Status TreeWriterAction::openDocument()
{
    const QString name = documentName();
    if (createDir)
        createParentDirectory(name);
    // Any other mode leaves the file null and ends in the error below.
    if (fileMode == FileMode::Create || fileMode == FileMode::Append) {
        const OpenMode mode = fileMode == FileMode::Append ? OpenMode::Append : OpenMode::Replace;
        run_->file = DocumentFile::open(globals(), name, mode, encoding());
    }
    if (!run_->file)
        return fail(format_.messageStart +
                    QString("ERROR: cannot open %1 file '%2' for write\n").arg(format_.name, name));
    // A file that an append creates begins as a new one does.
    const QString head = run_->file->isEmpty() ? documentHead() : QString();
    return writeText((head + expandString(prefix)).toStdString());
}

// Needs an open file; flush() and openDocument() see to that before calling it.
Status TreeWriterAction::writeText(std::string_view utf8)
{
    return checkWritten(run_->file->write(utf8));
}

Status TreeWriterAction::checkWritten(Status status)
{
    if (!failed(status))
        return status;
    return fail(format_.messageStart +
                QString("ERROR: cannot write to %1 file '%2'\n").arg(format_.name, expandFile(fileName)));
}

QString TreeWriterAction::writingError(const QString& reason) const
{
    return format_.messageStart +
           QString("ERROR writing to %1 file '%2': %3").arg(format_.name, expandFile(fileName), reason);
}

QString TreeWriterAction::missingColumnMessage(const QString& column, const QString& purpose) const
{
    return writingError(QString("cannot find column '%1' %2\n").arg(column, purpose));
}

QString TreeWriterAction::messageFor(const LevelFault& fault) const
{
    using enum LevelFault::Kind;
    // Each case returns, so a new kind of fault needs its own case: control must not reach the end
    // of the switch.
    switch (fault.kind) {
    case MissingPartitionColumn:
        return writingError(
            QString("cannot find partitioning column '%1' in level '%2'\n").arg(fault.subject, fault.level));
    case MissingColumn:
        return missingColumnMessage(fault.subject, "to write");
    case MissingLevel:
        return writingError(QString("cannot find the level named '%1'\n").arg(fault.subject));
    case NoListedColumn:
        return writingError("no column to write?\n");
    case NoSingleColumn:
        return writingError(format_.noSingleColumn);
    case NoDictionaryBefore:
        return writingError("previous Item is not a Dictionary\n");
    case UnknownItemType:
        return writingError(QString("unknown item type %1\n").arg(fault.subject));
    case CircularLevel:
        return writingError(QString("the level named '%1' leads back to itself\n").arg(fault.subject));
    }
    Q_UNREACHABLE();
}
