/*
 * Turns documents into output rows, one row per call of nextRow. A call first asks the level
 * engine for further rows of the current element; when there are none it reads the next element,
 * and at a document's end it opens the next file or input text. The levels are compiled once per
 * run, which also fixes the column names and the sizes of the tokenizer and builder. Derived
 * classes supply the tokenizer, the builder and the steps that depend on the format. The Auto
 * Fill-In exploration borrows the same reader, tokenizer and builder, and clears them through
 * endRun as a run does.
 */
#include "tree_read/tree_reader_action.h"

#include <varnoque/main_ui.h>

#include <QRegularExpression>

using namespace tree_read;

TreeReaderAction::TreeReaderAction(const XMLNode& node, GlobalParameters* globals, const ActionInfo& info,
                                   QString format)
    : ReaderAction(node, globals, info), levels(loadLevels(node)), format_(std::move(format))
{
}

TreeReaderAction::~TreeReaderAction() = default;

void TreeReaderAction::setPinsForSource(int extraPins)
{
    // The larger of the two, not their sum: with a column source, extraPins of 0 or 1 gives one
    // pin and 2 gives two, so extraPins has to count the source pin as well.
    setInputPinCount(std::max(fromInputPin != SourceMode::Files ? 1 : 0, extraPins));
}

QString TreeReaderAction::sourceName() const
{
    return fromInputPin == SourceMode::ColumnText ? QStringLiteral("-") : currentFileName();
}

Status TreeReaderAction::compilePath(const QString& path, QString& compiled)
{
    compiled = expandString(path).trimmed();
    return Status::Ok;
}

QString TreeReaderAction::fromTheEndNote(const QString& path)
{
    // Matches "a[-1]" and "a[ - 2]", but not "a[1]".
    static const QRegularExpression fromTheEnd(QStringLiteral(R"(\[\s*-\s*\d)"));
    if (!path.contains(fromTheEnd))
        return {};
    return QStringLiteral("An index from the end, as in [-1], serves in fields and in the levels below the first, not "
                          "in the first level's path.\n");
}

std::optional<int> TreeReaderAction::levelColumnCount(const std::vector<std::vector<ReadField>>& merged)
{
    int count = 0;
    for (const std::vector<ReadField>& fields : merged)
        count += static_cast<int>(fields.size());
    // Checked before the subtag columns are added, so subtags alone are not enough to run. Two
    // levels with 3 and 1 fields give 4 columns, or 6 with subtags.
    if (count == 0) {
        stopWithError(QString("Read%1 error: nothing to extract").arg(format_ == u"json" ? "Json" : "XML"));
        return std::nullopt;
    }
    return count + (outputSubTags ? static_cast<int>(levels.size()) : 0);
}

Status TreeReaderAction::startRun()
{
    setCompletion(0);
    files_ = {};
    compiled_ = false;
    listed_ = false;
    inDocument_ = false;
    endAfterRow_ = false;
    sourceColumnIndex_ = -1;
    copiedColumns_ = 0;
    structureWarnings_.reset();
    structureCount_ = 0;
    engine_ = {};
    childFields_.reset();
    return Status::Ok;
}

void TreeReaderAction::endRun()
{
    reader_.reset();
    engine_.forget();
    childFields_.reset();
    tokenizer().freeBuffers();
    builder().clear();
    files_ = {};
    inDocument_ = false;
    fileCell_ = {};
}

Status TreeReaderAction::compileLevels(const OneRow* firstInputRow)
{
    compiled_ = true;
    std::vector<std::vector<ReadField>> merged;
    for (const ReadLevel& level : levels)
        merged.push_back(mergedFields(level));
    addFieldsFromPins(merged);
    const std::optional<int> columns = levelColumnCount(merged);
    if (!columns)
        return Status::Failed;

    // The size depends on the final column count, so fields from pins have to be merged before
    // this.
    const std::size_t size = workingSize(*columns);
    static_cast<void>(tokenizer().setCapacity(3 * size)); // refused only while a document is open
    builder().setBlockSize(size);

    std::vector<CompiledLevel> compiledLevels;
    QStringList names;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        CompiledLevel& compiled = compiledLevels.emplace_back();
        compiled.subtagName = levels[i].subtagName.toStdU16String();
        compiled.subtagColumn = outputSubTags;
        if (outputSubTags)
            names.append(QString("Level %1 Subtag").arg(i + 1));
        QString path;
        if (failed(compilePath(levels[i].initialPath, path)))
            return Status::Failed;
        // The loop over the fields below reuses path, so the level's own path must be stored here
        // and compiled before that loop starts.
        if (i == 0)
            topPath_ = path;
        compiled.path = NodePath(path, zeroBasedPaths());
        for (const ReadField& field : merged[i]) {
            if (failed(compilePath(field.path, path)))
                return Status::Failed;
            compiled.fields.push_back({NodePath(path, zeroBasedPaths()), field.tagName});
            names.append(expandString(field.name).trimmed());
        }
    }
    // Has to come before the engine is built, because that moves compiledLevels away.
    if (readsChildFields() && ChildFields::suits(compiledLevels))
        childFields_.emplace(compiledLevels.front());
    engine_ = LevelEngine(std::move(compiledLevels), tagNameForm());
    // Sets the row's columns and copiedColumns_, which levelCells() adds to find the first level
    // cell; filling the cells before this would use the wrong offset.
    nameColumns(names, firstInputRow);
    engine_.fillMissing(levelCells());
    return Status::Ok;
}

void TreeReaderAction::nameColumns(const QStringList& levelNames, const OneRow* firstInputRow)
{
    // Columns run in the order copied input, levels, file name. An input row is passed only for
    // column text, where no file name column is added, so the copied columns and the file name
    // never occur together. With 3 copied columns the level cells start at index 3.
    OneRow& row = outputRow();
    const OneRow* copied = copyInputColumns ? firstInputRow : nullptr;
    QStringList names = copied != nullptr ? copied->getColNamesDeep() + levelNames : levelNames;
    copiedColumns_ = copied != nullptr ? copied->columnCount() : 0;
    if (outputFilenames && fromInputPin != SourceMode::ColumnText)
        names.append(fileNamesColumn);
    row.setColName(names);
    for (int i = 0; copied != nullptr && i < copied->columnCount(); ++i)
        row.setMetaType(i, copied->getMetaType(i));
    std::fill_n(row.getAllColForWrite(), names.size(), missingTextCell);
}

RowResult TreeReaderAction::nextRow()
{
    // One element can give several rows. These are used up before anything more is read from the
    // tokenizer.
    if (engine_.hasPending() && engine_.advance(levelCells()))
        return publishRow();
    // Reached only when the last element has no more rows, so abandoning its document cannot cut
    // those rows off. Clearing inDocument_ makes the loop open the next source.
    if (std::exchange(endAfterRow_, false))
        inDocument_ = false;
    // File sources can be compiled at once. Column text waits for its first input row, whose
    // columns may have to be copied, and is compiled in openNextText.
    if (!compiled_ && fromInputPin != SourceMode::ColumnText && failed(compileLevels(nullptr)))
        return finish();

    while (isRunning()) {
        if (!inDocument_) {
            const Opened opened = openNextSource();
            if (opened == Opened::Ended)
                return finish();
            // A skipped file or a document without rows does not end the run; the loop goes on to
            // the next source as long as the run has not been stopped.
            if (opened == Opened::Skipped || failed(positionSource()))
                continue;
            inDocument_ = true;
        }
        DomNode element;
        switch (readElement(element)) {
        case Read::LastElement:
            endAfterRow_ = true;
            [[fallthrough]];
        case Read::Element:
            if (childFields_)
                childFields_->publish(levelCells());
            else
                engine_.start(element, levelCells());
            return publishRow();
        case Read::NotTaken:
            break;
        case Read::EndOfDocument:
            inDocument_ = false;
            break;
        }
    }
    return finish();
}

RowResult TreeReaderAction::finish()
{
    endRun();
    return RowResult::Finished;
}

TreeReaderAction::Opened TreeReaderAction::openNextSource()
{
    return fromInputPin == SourceMode::ColumnText ? openNextText() : openNextFile();
}

TreeReaderAction::Opened TreeReaderAction::openNextFile()
{
    // The first call makes the list and stays on its first entry; later calls step forward before
    // opening.
    if (!listed_) {
        listed_ = true;
        if (fromInputPin == SourceMode::Files) {
            files_ = matchingFiles(expandFile(fileName), {format_, abortIfMissing});
        } else {
            const OneRow* first = getNextRowFromInPin(0);
            if (first == nullptr)
                return Opened::Ended;
            const std::optional<int> column = findSourceColumn(*first);
            if (!column)
                return Opened::Ended;
            // The first row has already been taken from the pin to find the column, so it is
            // handed on too; otherwise its file name would be lost.
            files_ = InputFiles(fileNamesFromPin(*first, *column));
            if (!isRunning())
                return Opened::Ended;
        }
    } else {
        files_.advance();
    }
    return files_.atEnd() ? Opened::Ended : openFile();
}

TreeReaderAction::Opened TreeReaderAction::openFile()
{
    reader_.reset();
    const MissingFilePolicy policy{format_, abortIfMissing, timeOut};
    // Each attempt replaces reader_ with a new one. After a failure the last, unopened reader is
    // dropped below, so that it is not taken for an open file.
    const OpenResult result = openWithRetries(policy, [this] {
        reader_ = std::make_unique<CompressedFileReader>(globals(), currentFileName(), false);
        return reader_->isOpen();
    });
    if (result != OpenResult::Opened) {
        reader_.reset();
        return result == OpenResult::Skipped ? Opened::Skipped : Opened::Ended;
    }
    reportFileProgress(0);
    // Written once per file and not per row. The column follows the level columns: with 4 of them
    // its index is 4, as copiedColumns_ is 0 for files.
    if (outputFilenames)
        outputRow().setCol(copiedColumns_ + engine_.columnCount(), fileCell_.assign(currentFileName()));
    startDocument(reader_.get());
    return Opened::Yes;
}

TreeReaderAction::Opened TreeReaderAction::openNextText()
{
    const OneRow* row = getNextRowFromInPin(0);
    if (row == nullptr)
        return Opened::Ended;
    // The first row settles the column's position for the whole run; later rows are not searched
    // by name again. The index is stored only after compiling has succeeded.
    if (sourceColumnIndex_ < 0) {
        const std::optional<int> column = findSourceColumn(*row);
        if (!column || failed(compileLevels(row)))
            return Opened::Ended;
        sourceColumnIndex_ = *column;
    }
    Cell* cells = outputRow().getAllColForWrite();
    std::copy_n(row->cells(), std::min(copiedColumns_, row->columnCount()), cells);
    // Only a range is kept, and it is read during later calls of nextRow. The next input row must
    // therefore not be fetched before this document is done.
    textInput_.setRange(row->col(sourceColumnIndex_, numberText_));
    startDocument(nullptr);
    return Opened::Yes;
}

std::optional<int> TreeReaderAction::findSourceColumn(const OneRow& row)
{
    const int column = row.getIndexOfColumn(sourceColumn);
    if (column < 0) {
        stopWithError(missingColumnMessage());
        return std::nullopt;
    }
    return column;
}

void TreeReaderAction::startDocument(CompressedFileReader* reader)
{
    // The source is set before the tokenizer is reset, so that the new document's reading starts
    // from the new input.
    prepareSource(reader);
    tokenizer().reset();
}

TreeReaderAction::Exploration TreeReaderAction::exploreFirstFile()
{
    constexpr int maxCutNotices = 5;
    Exploration result;
    files_ = InputFiles::matching(expandFile(fileName), InputFiles::NoMatch::MissingFile);
    reader_ = std::make_unique<CompressedFileReader>(globals(), currentFileName(), false);
    // One attempt only: the retries and timeOut of a run do not apply here.
    if (!reader_->isOpen()) {
        result.failed = true;
        result.notices.push_back({"Error", QString("Error: The %1 file '%2' does not exists").arg(format_, fileName)});
        endRun();
        return result;
    }
    const std::size_t size = workingSize(static_cast<int>(levels.front().fields.size()));
    static_cast<void>(tokenizer().setCapacity(3 * size));
    builder().setBlockSize(size);
    startDocument(reader_.get());

    const ExploreOptions options = exploreOptions();
    const ExploreOutcome outcome = exploreStructurePaths(tokenizer(), builder(), options);
    const QString file = currentFileName();
    // These notices appear even when the exploration succeeds. With 12 cut structures, 5 are
    // shown.
    for (int i = 0; i < std::min(outcome.cutStructures, maxCutNotices); ++i) {
        result.notices.push_back(
            {"Warning",
             QString("WARNING: %1 structure error 'DOM Max Memory Reached' in file '%2'\n").arg(formatName(), file)});
    }
    if (outcome.failure == ExploreOutcome::Failure::PathNotFound) {
        result.notices.push_back(
            {"Error", "Warning: can't find path '" + options.levelPath + "' inside file '" + file + "'\n"});
    } else if (outcome.failure == ExploreOutcome::Failure::StructureError) {
        result.notices.push_back({"Error", QString("ERROR: %3 structure error '%1' in file '%4' at line %2\n")
                                               .arg(tokenizerErrorText(outcome.error.code),
                                                    QString::number(outcome.error.line), formatName(), file)});
    }
    result.failed = outcome.failure != ExploreOutcome::Failure::None;
    if (!result.failed)
        result.paths = outcome.paths;
    // Releases the file and the buffers, so a run that follows starts without leftovers.
    endRun();
    return result;
}
