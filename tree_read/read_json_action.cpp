/*
 * Turns JSON into elements for the row building in TreeReaderAction. prepareSource() connects the
 * tokenizer to a file or a text, positionSource() moves to the top level's path, and readElement()
 * then answers one element per call until the document ends. With oneJSONPerRow the path is not
 * followed, and readLine() treats each line as its own document. Structure errors go to
 * reportStructureError(), where ignoreErrors decides between failing the run and a warning.
 */
#include "tree_read/read_json_action.h"

#include <varnoque/main_ui.h>

using namespace tree_read;

namespace {

const ActionInfo info{
    .typeName = "readJSON",
    .description = "Read and Parse a multi-level JSON file",
    .icon = ":/WriteReport/json.svg",
    .helpPage = "5_2_11_json_file_reader",
    .keywords = {"in", "read", "json", "load", "input", "import", "file"},
    .fileTypes = {"json"},
    .tags = {"Common"},
    .role = ActionRole::Reader,
    .group = ActionGroup::Input,
};

constexpr double newModeSince = 3.92;
constexpr std::size_t maxWorkingSize = 0x6000000;
constexpr std::size_t mebibyte = 0x100000;

} // namespace

// The parameters are loaded before the pins are set, since the pins depend on the source mode and
// on readTagsFromInPin. The field rows arrive at pin index 1, so they need two pins.
ActionReadJSON::ActionReadJSON(const XMLNode& node, GlobalParameters* globals)
    : TreeReaderAction(node, globals, info, "json"),
      fileInput_([this](float fraction) { reportFileProgress(fraction); }), tokenizer_(&fileInput_)
{
    tokenizer_.setRootName(u"");
    exchangeParameters(ParameterExchange::loading(node, globals));
    setPinsForSource(readTagsFromInPin ? 2 : 0);
}

// The parameters are written as attributes, so they must come before the ">" that ends the start
// tag; the levels follow as child elements.
void ActionReadJSON::saveXML(QTextStream& stream, const QString& name)
{
    saveAI(stream, name, oldestVersion());
    exchangeParameters(ParameterExchange::saving(stream, globals()));
    stream << ">\n";
    saveLevels(stream, levels);
    stream << "</" << name << ">\n";
}

ActionItem* ActionReadJSON::newFromXML(XMLNode node, GlobalParameters* globals) const
{
    return new ActionReadJSON(node, globals);
}

// One list serves both loading and saving, so a name and its default cannot drift apart. The names
// are keys in saved documents: colJSON holds sourceColumn and appendToRow holds copyInputColumns.
// Changing a key would lose the value stored under it.
void ActionReadJSON::exchangeParameters(ParameterExchange exchange)
{
    exchange.value("colJSON", sourceColumn);
    exchange.value("fromInputPin", fromInputPin, SourceMode::Files);
    exchange.value("bufferSize", bufferSize, 1);
    exchange.value("autoFillNRows", autoFillNRows, 100);
    exchange.fileName("fileName", fileName);
    exchange.value("outputFilenames", outputFilenames, false);
    exchange.value("appendToRow", copyInputColumns, false);
    exchange.value("outputSubTags", outputSubTags, false);
    exchange.value("oneJSONPerRow", oneJSONPerRow, false);
    exchange.value("readTagsFromInPin", readTagsFromInPin, false);
    exchange.value("abortIfMissing", abortIfMissing, true);
    exchange.value("timeOut", timeOut, 0);
    exchange.value("permissiveNumbers", permissiveNumbers, true);
    exchange.value("ignoreErrors", ignoreErrors, false);
    exchange.onSince(newModeSince, "newMode", newMode);
}

// newMode outranks the other options. Without it, a timeOut of 5 gives 2.62 and the default
// settings give 2.08.
double ActionReadJSON::oldestVersion() const
{
    if (newMode)
        return newModeSince;
    return !abortIfMissing || timeOut != 0 ? 2.62 : 2.08;
}

QString ActionReadJSON::missingColumnMessage() const
{
    return "ERROR: JSON parsing Error: Cannot find column '" + sourceColumn + "'";
}

// The first row fixes the layout for the rest: ("Price", "item/price") gives a column Price, while
// a lone "item/price" serves as both name and path. Paths that the level already has are skipped,
// so its own fields win. Reading stops at the end of the input or at a row without columns.
void ActionReadJSON::addFieldsFromPins(std::vector<std::vector<ReadField>>& merged)
{
    if (!readTagsFromInPin)
        return;
    const OneRow* row = getNextRowFromInPin(1);
    if (row == nullptr)
        return;
    const bool named = row->columnCount() >= 2;
    for (; row != nullptr && row->columnCount() > 0; row = getNextRowFromInPin(1)) {
        const QString first = row->col(0);
        addFieldIfAbsent(merged.front(), {.name = first, .path = named ? row->col(1) : first});
    }
}

ExploreOptions ActionReadJSON::exploreOptions() const
{
    return {.levelPath = levels.front().initialPath, .structureCount = autoFillNRows, .oneJSONPerRow = oneJSONPerRow};
}

// Asks for ten per column up to maxWorkingSize, but not less than bufferSize in mebibytes. For
// 1000 columns that is 10,000, so a bufferSize of 1 decides with 1,048,576. A bufferSize of 0 or
// less counts as 1.
std::size_t ActionReadJSON::workingSize(int levelColumns) const
{
    const std::size_t wanted = std::min<std::size_t>(10 * static_cast<std::size_t>(levelColumns), maxWorkingSize);
    return std::max(wanted, static_cast<std::size_t>(std::max(bufferSize, 1)) * mebibyte);
}

void ActionReadJSON::prepareSource(CompressedFileReader* reader)
{
    // A null reader means that the text comes from textInput_ instead of a file.
    fileInput_.setReader(reader);
    tokenizer_.setInput(reader != nullptr ? static_cast<TokenizerInput*>(&fileInput_) : &textInput_);
    tokenizer_.setOptionFlag(reader != nullptr);
    tokenizer_.setInputEncoding(InputEncoding::Utf16);
    tokenizer_.permissiveNumbers = permissiveNumbers;
    tokenizer_.setOneDocumentPerLine(oneJSONPerRow);
}

// Clears what is remembered about the previous document before looking for the path. An empty
// document answers Failed without a message.
Status ActionReadJSON::positionSource()
{
    elementRead_ = false;
    singleValueReported_ = false;
    lineNumber_ = 1;
    if (oneJSONPerRow)
        return Status::Ok;
    const QString path = expandString(levels.front().initialPath);
    TokenizerError error;
    if (tokenizer_.goToPath(path, true, &error))
        return Status::Ok;
    if (error.code == ParseCode::NoData) // an empty document
        return Status::Failed;
    // With ignoreErrors the structure error is only a warning, and the path is then reported as
    // not found too.
    if (error.code != ParseCode::Ok && failed(reportStructureError(error)))
        return Status::Failed;
    warnPathNotFound(path, fromTheEndNote(path));
    return Status::Failed;
}

void ActionReadJSON::warnPathNotFound(const QString& path, const QString& cause)
{
    MainUI::addLog(LogLevel::Info,
                   "Warning: can't find path '" + path + "' inside file '" + sourceName() + "'\n" + cause);
    raiseWarningFlag();
}

void ActionReadJSON::warnSingleValue()
{
    const QString path = expandString(levels.front().initialPath);
    if (oneJSONPerRow) {
        if (std::exchange(singleValueReported_, true))
            return;
        warnPathNotFound(path, QString("Line %1 is a single value, not an object or an array: such lines give no "
                                       "row.\n")
                                   .arg(lineNumber_));
    } else {
        warnPathNotFound(path, path.isEmpty() ? "The document is a single value, not an object or an array.\n"
                                              : "The path leads to a single value, not to an object or an array.\n");
    }
}

TreeReaderAction::Read ActionReadJSON::readElement(DomNode& element)
{
    if (oneJSONPerRow)
        return readLine(element);
    const TokenizerError error = readStructure(element, Extent::OneElement);
    switch (error.code) {
    case ParseCode::Ok:
        ++structureCount_;
        elementRead_ = true;
        return Read::Element;
    case ParseCode::NoTagFound:
        // The data may end between two elements while the document is still open.
        if (tokenizer_.isCutShort())
            static_cast<void>(reportStructureError(tokenizer_.errorHere(ParseCode::UnclosedElement)));
        else if (!elementRead_ && foundOnlyText())
            warnSingleValue();
        return Read::EndOfDocument;
    case ParseCode::NoData: // an empty document
        return Read::EndOfDocument;
    default:
        // Without ignoreErrors the run has failed. With it, what was read up to the error is still
        // handed over as the document's last element.
        if (failed(reportStructureError(error)))
            return Read::EndOfDocument;
        ++structureCount_;
        return Read::LastElement;
    }
}

TokenizerError ActionReadJSON::readStructure(DomNode& element, Extent extent)
{
    // Child fields read straight from the tokenizer and leave the element untouched. They answer a
    // bare code, to which errorHere() adds the position.
    if (tree_read::ChildFields* const fields = childFields()) {
        const ParseCode code = extent == Extent::OneElement ? fields->read(tokenizer_) : fields->readEntry(tokenizer_);
        return code == ParseCode::Ok ? TokenizerError() : tokenizer_.errorHere(code);
    }
    TokenizerError error;
    element = extent == Extent::OneElement ? builder_.readXMLElement(tokenizer_, &error)
                                           : builder_.readJSONEntry(tokenizer_, &error);
    return error;
}

bool ActionReadJSON::foundOnlyText()
{
    const tree_read::ChildFields* const fields = childFields();
    return fields != nullptr ? fields->foundOnlyText() : builder_.foundOnlyText();
}

/// Every line is a document of its own; a blank one is passed over.
TreeReaderAction::Read ActionReadJSON::readLine(DomNode& element)
{
    for (;;) {
        // The first line needs no step. After that, one character is skipped to get from the end
        // of one line's document to the next, and the line is counted. Where there is no character
        // left, the source is finished.
        if (hasStartedReading()) {
            const XMLJSONTokenizer::Skipped skipped = tokenizer_.skipChar();
            if (skipped == XMLJSONTokenizer::Skipped::Failed)
                static_cast<void>(reportStructureError(tokenizer_.errorHere(tokenizer_.errorCode())));
            if (skipped != XMLJSONTokenizer::Skipped::Character)
                return Read::EndOfDocument;
            ++lineNumber_;
        }
        const TokenizerError error = readStructure(element, Extent::AllData);
        if (error.code == ParseCode::Ok) {
            ++structureCount_;
            return Read::Element;
        }
        if (error.code == ParseCode::NoTagFound) {
            if (foundOnlyText())
                warnSingleValue();
            // A blank line or a single value gives no row; the next turn moves on to the following
            // line.
            continue;
        }
        if (error.code == ParseCode::NoData)
            return Read::EndOfDocument;
        if (failed(reportStructureError(error)))
            return Read::EndOfDocument;
        ++structureCount_;
        return Read::LastElement;
    }
}

Status ActionReadJSON::reportStructureError(const TokenizerError& error)
{
    ++structureCount_;
    const qint64 line = fromInputPin == SourceMode::ColumnText ? structureCount_ : error.line;
    // Where XML tolerates an element left open, JSON does not.
    const ParseCode code = error.code == ParseCode::UnmatchedEndTag ? ParseCode::UnclosedElement : error.code;
    const QString text = QString("JSON structure error '%1' in file '%3' at line %2\n")
                             .arg(tokenizerErrorText(code), QString::number(line), sourceName());
    if (!ignoreErrors)
        return fail("ERROR: " + text);
    const WarningCap::Turn turn = structureWarnings_.next();
    // The last permitted warning still appears in full, followed by the notice that later ones
    // stay silent.
    if (turn != WarningCap::Turn::Suppress)
        MainUI::addLog(LogLevel::Warning, "Warning: " + text);
    if (turn == WarningCap::Turn::ReportLast)
        MainUI::addLog(LogLevel::Warning, "More JSON Errors won't be reported");
    raiseWarningFlag();
    return Status::Ok;
}
