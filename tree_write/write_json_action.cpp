/*
 * Writes rows as JSON through the shared tree writer and, if splitFile is set, moves to another
 * file when the value in splitCol changes. beginOutput sets up split_ from the first row before
 * the base class starts; writeRow then compares rows with it, and on a change finishes the current
 * file and enters the new value. documentName turns that state into the file name, so the state
 * has to be updated before the next file is opened.
 */
#include "tree_write/write_json_action.h"

#include "tree_write/format/json_syntax.h"

using namespace tree_write;

namespace {

const ActionInfo info{
    .typeName = "writeJSON",
    .description = "Create a multi-level JSON file",
    .icon = ":/WriteReport/writeJson.svg",
    .helpPage = "5_27_13_json_file_writer",
    .keywords = {"out", "write", "json", "multi", "level", "save", "output", "export", "file"},
    .role = ActionRole::Writer,
    .group = ActionGroup::Output,
};

// The base class keeps a reference to this object, so it stands at namespace scope to outlive the
// actions. messageStart is not set and stays empty.
const TreeFormat json{
    .name = "JSON",
    .dialect = jsonDialect,
    .defaultPrefix = "[",
    .defaultSuffix = "]",
    .rowStart = "{",
    .allColumnsType = static_cast<int>(WriteJSONItemType::DictAllColumns),
    .selectedColumnsType = static_cast<int>(WriteJSONItemType::DictSelectedColumns),
    .rowEnd = "}",
    .noSingleColumn = "no pre-formatedd column to write?",
};

constexpr double specialBoolIsDefaultSince = 2.79;

} // namespace

ActionWriteJSON::ActionWriteJSON(const XMLNode& node, GlobalParameters* globals)
    : TreeWriterAction(node, globals, info, json)
{
    // Loading waits for this constructor body: the member initialisers of this class run after the
    // base constructor and would overwrite anything loaded there.
    exchangeParameters(ParameterExchange::loading(node, globals));
}

void ActionWriteJSON::saveXML(QTextStream& stream, const QString& name)
{
    saveAI(stream, name, oldestVersion());
    exchangeParameters(ParameterExchange::saving(stream, globals()));
    saveChildren(stream);
}

ActionItem* ActionWriteJSON::newFromXML(XMLNode node, GlobalParameters* globals) const
{
    return new ActionWriteJSON(node, globals);
}

void ActionWriteJSON::exchangeParameters(ParameterExchange exchange)
{
    exchangeFileParameters(exchange);
    exchangeRowParameters(exchange);
    exchangeValueParameters(exchange);
    exchange.onSince(specialBoolIsDefaultSince, "specialBool", specialBool, Save::Always);
    exchange.value("replaceLF", replaceLF, false);
    exchange.value("splitFile", splitFile, false);
    exchange.value("advancedNaming", advancedNaming, false);
    exchange.value("alwaysWrite", alwaysWrite, false);
    exchange.value("splitCol", splitCol);
}

// Tests the newest setting first, so the first match is the highest version needed: splitFile
// together with alwaysWrite gives 2.57, not 2.17.
double ActionWriteJSON::oldestVersion() const
{
    if (specialBool)
        return 2.8;
    if (alwaysWrite)
        return 2.57;
    return splitFile ? 2.17 : 2.08;
}

std::unique_ptr<Syntax> ActionWriteJSON::makeSyntax(const OneRow&, OutputBuffer& out, ValueOptions values)
{
    return std::make_unique<JSONSyntax>(out, std::move(values), JSONOptions{.specialBool = specialBool});
}

QString ActionWriteJSON::documentName() const
{
    if (!splitFile)
        return expandFile(fileName);
    const QString part = split_ ? split_->namePart : QString();
    return advancedNaming ? expandOutputFile(fileName, part) : insertBeforeExtension(expandFile(fileName), part);
}

Status ActionWriteJSON::beginOutput(const OneRow& firstRow)
{
    if (splitFile && failed(beginSplitting(firstRow)))
        return Status::Failed;
    return TreeWriterAction::beginOutput(firstRow);
}

Status ActionWriteJSON::writeRow(const OneRow& row)
{
    // The first row never closes a file, as beginSplitting has already entered its value. With the
    // values A, A, B the third row finishes A's file, and only then may enterSplitValue change
    // what documentName returns.
    if (NumberText scratch; split_ && row.col(split_->column, scratch) != Utf16View(split_->value)) {
        if (failed(finishDocument()) || failed(enterSplitValue(row.col(split_->column))))
            return Status::Failed;
    }
    return TreeWriterAction::writeRow(row);
}

void ActionWriteJSON::releaseOutput()
{
    TreeWriterAction::releaseOutput();
    // writeRow looks at split_ and not at splitFile, so a state left behind would make a later run
    // split as well.
    split_.reset();
}

Status ActionWriteJSON::beginSplitting(const OneRow& firstRow)
{
    const int column = firstRow.getIndexOfColumn(splitCol);
    if (column < 0)
        return fail(QString("ERROR writing to multiple JSON files: cannot find column '%1' for split.").arg(splitCol));
    // Only the first sort key counts, in either direction. Unsorted input still runs: A, B, A
    // fails at the third row when creating files, but goes on when appending.
    if (firstRow.sortInfos().isEmpty() || firstRow.sortInfos().front().column != column) {
        warn(QString("Warning writing to multiple JSON files: the input table is not sorted on the column '%1'. "
                     "This may have unexpected consequences.")
                 .arg(splitCol));
    }
    split_ = Split{column};
    return enterSplitValue(firstRow.col(column));
}

Status ActionWriteJSON::enterSplitValue(const QString& value)
{
    // Must be asked before partFor takes in the value. A value that comes back would mean creating
    // its file a second time.
    if (fileMode == FileMode::Create && split_->nameParts.contains(value)) {
        return fail(QString("ERROR writing to multiple JSON files: the value '%1' of the column '%2' comes back and "
                            "would overwrite its earlier rows. Sort the input table on that column.")
                        .arg(value, splitCol));
    }
    split_->value = value;
    split_->namePart = split_->nameParts.partFor(value);

    // Appending, values may share a file without losing rows.
    const QString name = documentName();
    // A name not seen before yields the value itself as owner and passes. If A and B lead to the
    // same name, B finds A as owner and fails before its file is opened.
    if (const QString owner = split_->valueByFile.value(name, value); owner != value && fileMode == FileMode::Create) {
        return fail(QString("ERROR writing to multiple JSON files: the values '%1' and '%2' both lead to the file "
                            "'%3'. Use SplitVal in the file name.")
                        .arg(owner, value, name));
    }
    split_->valueByFile.insert(name, value);
    return Status::Ok;
}
