/*
 * Turns XML or HTML into elements for the row building in TreeReaderAction. startRun() sizes the
 * file window from the columns, prepareSource() passes the options to the input, the tokenizer and
 * the builder, positionSource() goes to the top level's path, and readElement() reads one element
 * per call. Problems that leave the data readable become warnings, limited by warnings_; other
 * structure errors stop the run unless skipCorruptedFiles is set.
 */
#include "tree_read/read_xml_action.h"

#include "tree_read/format/structure_explorer.h"

#include <varnoque/main_ui.h>

using namespace tree_read;

namespace {

const ActionInfo info{
    .typeName = "readXML",
    .description = "Read and Parse a multi-level XML file",
    .icon = ":/WriteReport/xml_read.svg",
    .helpPage = "5_2_10_xml_html_file_reader",
    .keywords = {"in", "read", "xml", "load", "input", "import", "file"},
    .fileTypes = {"xml", "html", "htm"},
    .tags = {"Common"},
    .role = ActionRole::Reader,
    .group = ActionGroup::Input,
};

constexpr int defaultBufferSize = 10;
constexpr std::size_t maxColumnsSize = 0x600000;
constexpr std::size_t mebibyte = 0x100000;

} // namespace

ActionReadXML::ActionReadXML(const XMLNode& node, GlobalParameters* globals)
    : TreeReaderAction(node, globals, info, "xml")
{
    // Replaces the base class's value before loading, and matches the default given in
    // exchangeParameters().
    bufferSize = defaultBufferSize;
    exchangeParameters(ParameterExchange::loading(node, globals));
    setPinsForSource();
    // Comes after loading, so that for a new file these values win over the loaded ones: page.htm
    // starts with readHTML on and 1-based indexes.
    if (isNewFile(node) && (fileName.endsWith(".html") || fileName.endsWith(".htm"))) {
        readHTML = true;
        zeroBased = false;
        ignoreUnknownEntities = ignoreEmptyTag = ignoreInvalidCharInTagName = true;
    }
}

void ActionReadXML::saveXML(QTextStream& stream, const QString& name)
{
    saveAI(stream, name, oldestVersion());
    exchangeParameters(ParameterExchange::saving(stream, globals()));
    stream << ">\n";
    saveLevels(stream, levels);
    stream << "</" << name << ">\n";
}

ActionItem* ActionReadXML::newFromXML(XMLNode node, GlobalParameters* globals) const
{
    return new ActionReadXML(node, globals);
}

float ActionReadXML::computeCompletion() const
{
    return fromInputPin == SourceMode::Files ? TreeReaderAction::computeCompletion() : unknownCompletion;
}

// Serves loading and saving alike. The keys belong to saved documents and differ from some
// members: colXML holds sourceColumn, and addColBefore holds copyInputColumns.
void ActionReadXML::exchangeParameters(ParameterExchange exchange)
{
    exchange.value("encoding", encoding, "Auto");
    exchange.value("colXML", sourceColumn);
    exchange.value("fromInputPin", fromInputPin, SourceMode::Files);
    exchange.value("iconvDiscardUnconvertible", iconvDiscardUnconvertible, true);
    exchange.value("bufferSize", bufferSize, defaultBufferSize);
    exchange.value("autoFillNRows", autoFillNRows, 100);
    exchange.fileName("fileName", fileName);
    exchange.value("readClearTags", readClearTags, false);
    exchange.value("readHTML", readHTML, false);
    exchange.value("outputFilenames", outputFilenames, false);
    exchange.value("outputSubTags", outputSubTags, false);
    exchange.value("addOnlyText", addOnlyText, false);
    exchange.value("zeroBased", zeroBased, true);
    exchange.value("outputTagNames", outputTagNames, false);
    exchange.value("skipCorruptedFiles", skipCorruptedFiles, false);
    exchange.value("tagNameSummary", tagNameSummary, true);
    exchange.value("ignoreUnknownEntities", ignoreUnknownEntities, false);
    exchange.value("ignoreEmptyTag", ignoreEmptyTag, false);
    exchange.value("ignoreInvalidCharInTagName", ignoreInvalidCharInTagName, false);
    exchange.value("getTagPresenceFlag", getTagPresenceFlag, false);
    exchange.value("discardNameSpaces", discardNameSpaces, false);
    exchange.value("abortIfMissing", abortIfMissing, true);
    exchange.value("timeOut", timeOut, 0);
    exchange.value("addColBefore", copyInputColumns, false);
}

// The tests run from the newest version down, so the first match is the highest one needed:
// copyInputColumns together with a timeOut gives 2.93, not 2.62, and getTagPresenceFlag alone
// gives 2.41.
double ActionReadXML::oldestVersion() const
{
    if (copyInputColumns)
        return 2.93;
    if (!abortIfMissing || timeOut != 0)
        return 2.62;
    return getTagPresenceFlag ? 2.41 : 2.08;
}

QString ActionReadXML::missingColumnMessage() const
{
    return "ERROR: XML parsing Error: Cannot find column '" + sourceColumn + "'";
}

TagNameForm ActionReadXML::tagNameForm() const
{
    return tagNameSummary ? TagNameForm::Summary : TagNameForm::Sequence;
}

Status ActionReadXML::compilePath(const QString& path, QString& compiled)
{
    compiled = withoutTbody(expandString(path).trimmed());
    // The test runs on the expanded path, so a [0] that the expansion brings in is caught too.
    // With 1-based indexes a[0]/b fails, while a[10]/b passes because it does not contain the text
    // [0].
    if (!zeroBased && compiled.contains(u"[0]")) {
        return fail("ReadXML error: [0] indexes are forbidden when using 1-based-indexes");
    }
    return Status::Ok;
}

ExploreOptions ActionReadXML::exploreOptions() const
{
    return {.levelPath = levels.front().initialPath,
            .tagName = levels.front().subtagName,
            .structureCount = autoFillNRows,
            .noAttributes = addOnlyText,
            .zeroBased = zeroBased,
            .presenceFlags = getTagPresenceFlag};
}

std::size_t ActionReadXML::workingSize(int levelColumns) const
{
    // The cap of 6 MiB bounds only the share of the columns. With the default bufferSize of 10 the
    // answer is therefore 10 MiB, however many columns there are.
    const std::size_t wanted = std::min<std::size_t>(10 * static_cast<std::size_t>(levelColumns), maxColumnsSize);
    return std::max(wanted, static_cast<std::size_t>(std::max(bufferSize, 1)) * mebibyte);
}

// The columns are counted without repeated paths, and the window gets its size before the base
// class starts the run. Resetting warnings_ gives each run its full number of warnings.
Status ActionReadXML::startRun()
{
    std::vector<std::vector<ReadField>> merged;
    for (const ReadLevel& level : levels)
        merged.push_back(mergedFields(level));
    const std::optional<int> columns = levelColumnCount(merged);
    if (!columns)
        return Status::Failed;
    warnings_.reset();
    fileInput_.setWindowSize(workingSize(*columns));
    return TreeReaderAction::startRun();
}

void ActionReadXML::endRun()
{
    TreeReaderAction::endRun();
    fileInput_.release();
}

void ActionReadXML::prepareSource(CompressedFileReader* reader)
{
    if (reader != nullptr)
        fileInput_.start(reader, {encoding, iconvDiscardUnconvertible, readHTML});
    // A null reader means text from textInput_; the cast gives both branches one pointer type.
    tokenizer_.setInput(reader != nullptr ? static_cast<TokenizerInput*>(&fileInput_) : &textInput_);
    tokenizer_.setOptionFlag(false);
    tokenizer_.setInputEncoding(InputEncoding::Utf16);
    tokenizer_.setHtmlMode(readHTML);
    tokenizer_.ignoreUnknownEntities = ignoreUnknownEntities;
    tokenizer_.ignoreEmptyTag = ignoreEmptyTag;
    tokenizer_.discardNameSpaces = discardNameSpaces;
    tokenizer_.ignoreInvalidCharInTagName = ignoreInvalidCharInTagName;
    // Inverted, because the builder is told what to skip while the option says what to read.
    builder_.setSkipClearTags(!readClearTags);
}

Status ActionReadXML::positionSource()
{
    TokenizerError error;
    const bool found = tokenizer_.goToPath(compiledTopPath(), zeroBased, &error);
    // Taken before the result is looked at, so that skipped junk is reported even when the path is
    // not found.
    warnOfSkippedJunk();
    if (found)
        return Status::Ok;
    // An unmatched end tag is a warning, followed by the message about the missing path. Another
    // error is reported by itself, and with the code Ok the path simply was not there. All three
    // give up this source.
    if (error.code == ParseCode::UnmatchedEndTag)
        warnOfStructure(error);
    else if (error.code != ParseCode::Ok) {
        reportStructureError(error);
        return Status::Failed;
    }
    reportMissingPath();
    return Status::Failed;
}

void ActionReadXML::reportMissingPath()
{
    const QString path = expandString(levels.front().initialPath);
    MainUI::addLog(LogLevel::Info, "Warning: can't find path '" + path + "' inside file '" + sourceName() + "'\n" +
                                       fromTheEndNote(path));
    raiseWarningFlag();
}

TreeReaderAction::Read ActionReadXML::readElement(DomNode& element)
{
    TokenizerError error;
    element = builder_.readXMLElement(tokenizer_, &error);
    warnOfSkippedJunk();
    switch (error.code) {
    case ParseCode::Ok:
        break;
    // The element is kept in spite of the error, and still has to pass the name test below.
    case ParseCode::UnmatchedEndTag:
        warnOfStructure(error);
        break;
    case ParseCode::NoTagFound:
        // The data may end between two elements while outer ones are still open.
        if (tokenizer_.isCutShort())
            warnOfStructure(tokenizer_.errorHere(ParseCode::UnmatchedEndTag));
        return Read::EndOfDocument;
    default:
        reportStructureError(error);
        return Read::EndOfDocument;
    }
    const QString& subtag = levels.front().subtagName;
    // The element has already been read from the input at this point: with subtagName row, an
    // element named header is answered as NotTaken.
    if (!subtag.isEmpty() && QStringView(element.getName().view()) != subtag)
        return Read::NotTaken;
    return Read::Element;
}

void ActionReadXML::warnOfSkippedJunk()
{
    if (const std::optional<TokenizerError> junk = tokenizer_.takeSkippedJunk())
        warnOfStructure(*junk, "What the tag holds from there up to a blank or its end is passed over.\n");
}

void ActionReadXML::warnOfStructure(const TokenizerError& error, const QString& more)
{
    // Unlike in the JSON reader, the last turn prints the notice in place of the warning, not
    // after it.
    const WarningCap::Turn turn = warnings_.next();
    if (turn == WarningCap::Turn::Report) {
        // The multi-argument arg() fills all the places in one pass, so a %1 inside the file name
        // stays as it is.
        warn(QString("WARNING: XML structure error '%1' in file '%4' at line %2, column %3\n")
                 .arg(tokenizerErrorText(error.code), QString::number(error.line), QString::number(error.column),
                      sourceName()) +
             more);
    } else if (turn == WarningCap::Turn::ReportLast) {
        warn("WARNING: XML structure error: some more warnings are not reported\n");
    }
}

// Answers nothing, so the caller has to give up the document itself, as positionSource() and
// readElement() do. With skipCorruptedFiles the error counts as one of the limited warnings, and
// the run is not stopped.
void ActionReadXML::reportStructureError(const TokenizerError& error)
{
    if (skipCorruptedFiles) {
        warnOfStructure(error);
        return;
    }
    stopWithError(QString("ERROR: XML structure error '%1' in file '%4' at line %2, column %3\n")
                      .arg(tokenizerErrorText(error.code), QString::number(error.line), QString::number(error.column),
                           sourceName()));
}
