/*
 * Writes rows as XML through the shared tree writer, adding the encoding, the XML declaration, the
 * column names fit for XML and the warnings about changed data. beginOutput resets the warning
 * count and lets the base class start; by the time that returns, makeSyntax must have filled
 * names_, from which the renamings are then reported. While values are written, the syntax calls
 * back into the action when it replaces characters that XML forbids.
 */
#include "tree_write/write_xml_action.h"

#include "tree_write/format/xml_syntax.h"

using namespace tree_write;

namespace {

const ActionInfo info{
    .typeName = "writeXML",
    .description = "Create a multi-level XML file",
    .icon = ":/WriteReport/xml_write.svg",
    .helpPage = "5_27_12_xml_file_writer",
    .keywords = {"out", "write", "xml", "multi", "level", "save", "output", "export", "file"},
    .role = ActionRole::Writer,
    .group = ActionGroup::Output,
};

const TreeFormat xml{
    .name = "XML",
    .messageStart = "\n",
    .dialect = xmlDialect,
    .defaultPrefix = "<data>",
    .defaultSuffix = "</data>",
    .rowStart = "<R ",
    .allColumnsType = static_cast<int>(WriteItemType::AttributesAllColumns),
    .selectedColumnsType = static_cast<int>(WriteItemType::AttributesSelectedColumns),
    .rowEnd = "/>",
    .noSingleColumn = "no column to write?\n",
};

// Compared as text, not as a number: an indentStart of "0.0" counts as changed and raises the
// version that oldestVersion returns.
const QString noIndentation = "0";

} // namespace

ActionWriteXML::ActionWriteXML(const XMLNode& node, GlobalParameters* globals)
    : TreeWriterAction(node, globals, info, xml)
{
    exchangeParameters(ParameterExchange::loading(node, globals));
}

void ActionWriteXML::saveXML(QTextStream& stream, const QString& name)
{
    saveAI(stream, name, oldestVersion());
    exchangeParameters(ParameterExchange::saving(stream, globals()));
    // Comes last because it ends the start tag; an attribute exchanged after it would land outside
    // that tag.
    saveChildren(stream);
}

ActionItem* ActionWriteXML::newFromXML(XMLNode node, GlobalParameters* globals) const
{
    return new ActionWriteXML(node, globals);
}

void ActionWriteXML::exchangeParameters(ParameterExchange exchange)
{
    exchangeFileParameters(exchange);
    exchange.value("charMode", charMode, CharMode::Utf8WithMark);
    exchangeRowParameters(exchange);
    exchange.value("useComma", useComma, false);
    exchange.value("humanReadable", humanReadable, false);
    exchange.value("indentStart", indentStart, noIndentation);
    exchangeValueParameters(exchange);
    exchange.value("alwaysWrite", alwaysWrite, false);
}

// Goes from the newest setting to the oldest, so the first match covers the rest: humanReadable
// with alwaysWrite gives 4.11. A new setting has to be placed by its version.
double ActionWriteXML::oldestVersion() const
{
    if (alwaysWrite)
        return 4.11;
    if (charMode != CharMode::Utf8WithMark)
        return 3.73;
    return humanReadable || indentStart != noIndentation ? 3.33 : 2.08;
}

std::unique_ptr<Syntax> ActionWriteXML::makeSyntax(const OneRow& firstRow, OutputBuffer& out, ValueOptions values)
{
    // The suffix is tested after expansion, so one that expands to nothing counts as absent. The
    // callback holds this, so the syntax must not be used after the action is gone.
    XMLOptions options{
        .useComma = useComma,
        .hasSuffix = !expandString(suffix).isEmpty(),
        .onReplacement = [this](const QString& column) { warnOfForbiddenCharacter(column); },
    };
    // The start level is cut to a whole number and the tags left open by the prefix are added:
    // "1.7" with a prefix of depth 1 gives 1 + 1 = 2.
    if (humanReadable)
        options.indentation = std::trunc(xmltof(expandString(indentStart))) + countTagDepth(prefix).depth;
    // Kept in a member because warnOfRenamings reads the names after this method has returned.
    names_ = makeNames(firstRow);
    return std::make_unique<XMLSyntax>(out, std::move(values), std::move(options), *names_);
}

// The mark has to be the very first character, before the declaration. Utf16WithMark gives the
// mark and "UTF-16", Utf16 gives no mark and "UTF-16LE"; both are written in little-endian order.
QString ActionWriteXML::documentHead() const
{
    const bool marked = charMode == CharMode::Utf8WithMark || charMode == CharMode::Utf16WithMark;
    // XML wants a byte-order mark before text declared as "UTF-16"; without one the name gives the byte order.
    const char* name = encoding() == Encoding::Utf8 ? "UTF-8" : marked ? "UTF-16" : "UTF-16LE";
    const QString declaration = QString("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(name);
    return marked ? QChar(QChar::ByteOrderMark) + declaration : declaration;
}

Encoding ActionWriteXML::encoding() const
{
    return charMode >= CharMode::Utf16WithMark ? Encoding::Utf16LE : Encoding::Utf8;
}

Status ActionWriteXML::beginOutput(const OneRow& firstRow)
{
    // Without this, a second run would start with the warnings of the first already counted.
    characterWarnings_.reset();
    if (failed(TreeWriterAction::beginOutput(firstRow)))
        return Status::Failed;
    warnOfRenamings();
    return Status::Ok;
}

// Gathers the column names of the row and the names under which items write their columns; a name
// may occur twice. The prefix and item texts are joined with spaces so that the end of one cannot
// merge with the start of the next. When appending, nullopt says that the markup is unknown, which
// differs from an empty text.
XMLNames ActionWriteXML::makeNames(const OneRow& row) const
{
    QStringList names = row.getColNamesDeep();
    QStringList markup{expandString(prefix)};
    for (const WriteLevel& level : levels) {
        for (const WriteItem& item : level.items) {
            markup += item.text;
            for (const QString& column : item.columns)
                names += item.nameOf(column);
        }
    }
    // What a file that is appended to has declared already is not known.
    return {names, fileMode == FileMode::Append ? std::nullopt : std::optional(markup.join(' '))};
}

void ActionWriteXML::warnOfRenamings()
{
    QStringList changes;
    for (const XMLNames::Renaming& renaming : names_->renamings())
        changes += QString("'%1' as '%2'").arg(renaming.from, renaming.to);
    // All renamings go into a single warning. The arguments are filled in by one arg call, so a
    // "%2" inside the file name is not taken for a placeholder.
    if (!changes.isEmpty()) {
        warn(QString("\nWarning writing to XML file '%1': column names that XML does not allow are changed: %2\n")
                 .arg(expandFile(fileName), changes.join(", ")));
    }
}

void ActionWriteXML::warnOfForbiddenCharacter(const QString& column)
{
    // One count serves all columns, so many bad values in one column can use it up before another
    // column is ever named.
    const WarningCap::Turn turn = characterWarnings_.next();
    if (turn == WarningCap::Turn::Suppress)
        return;
    warn(QString("\nWarning writing to XML file '%1': a value of the column '%2' holds characters that XML does not "
                 "allow. They are written as U+FFFD.%3\n")
             .arg(expandFile(fileName), column,
                  turn == WarningCap::Turn::ReportLast ? " Further such values are not reported." : ""));
}
