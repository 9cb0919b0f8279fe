/*
 * Distributes rows over output files: all in one, numbered by size, or by the value of a split
 * column. Files are opened by the first row that needs them, so without rows none appears, and
 * finish() completes what is open. Three of the classes share FileSequence, which finishes one
 * file before it opens the next. UnsortedSplit instead keeps a file open for each value and gives
 * them their final names together at the end.
 */
#include "parquet/parquet_output.h"

#include "common/output/split_names.h"

#include <map>

namespace parquet {

namespace {

// Least widths, not limits: file 7 is numbered "007" and file 1000 stays "1000".
constexpr int fileNumberDigits = 3;
constexpr int keyDigits = 5;

/// Has one file open at a time.
class FileSequence : public ParquetOutput {
public:
    FileSequence(PluginAction& action, OutputSettings settings) : action_(action), settings_(std::move(settings)) {}

    Status finish() final { return file_ ? file_->finishFile() : Status::Ok; }

protected:
    Status startFile(const QString& suffix)
    {
        // The current file gets its final name before the next is opened, so files already
        // finished stay even if a later one fails.
        if (failed(finish()))
            return Status::Failed;
        file_ = ParquetFile::openOutput(action_, settings_, suffix);
        return okIf(file_ != nullptr);
    }

    PluginAction& action_;
    OutputSettings settings_;
    std::unique_ptr<ParquetFile> file_;
};

class SingleFile final : public FileSequence {
public:
    using FileSequence::FileSequence;

    Status writeRow(const OneRow& row) override
    {
        // The empty suffix leaves the name from the settings unchanged.
        if (!file_ && failed(startFile({})))
            return Status::Failed;
        return file_->appendRow(row);
    }
};

class NumberedFiles final : public FileSequence {
public:
    NumberedFiles(PluginAction& action, OutputSettings settings, std::int64_t segmentBytes)
        : FileSequence(action, std::move(settings)), segmentBytes_(segmentBytes)
    {
    }

    Status writeRow(const OneRow& row) override
    {
        // Checked before the row is added, so a file may exceed the limit by its last row. With a
        // limit of 1000, a file at 1000 bytes takes one more row; at 1001 the row starts a new
        // file.
        const bool needsFile = !file_ || file_->bytesWritten() > segmentBytes_;
        // The counter advances only when a file is needed, because && skips the right side
        // otherwise. The names get "000", "001" and so on.
        if (needsFile && failed(startFile(QString::number(fileCounter_++).rightJustified(fileNumberDigits, '0'))))
            return Status::Failed;
        return file_->appendRow(row);
    }

private:
    std::int64_t segmentBytes_;
    int fileCounter_ = 0;
};

/// The value of the split column in the current row, as it goes into a file name.
class SplitValue {
public:
    explicit SplitValue(int column) : column_(column) {}

    /// Null for a missing value. Valid until the next call; allocates only for a value longer than all before.
    const QString* of(const OneRow& row)
    {
        const bool isKey = row.getMetaType(column_) == MetaType::Key;
        // The view in value may refer to this buffer, which ends with the call; hence the copy in
        // text_.
        NumberText scratch;
        const Utf16View value = row.col(column_, scratch);
        // A key column marks a missing value by reservedKey, which would otherwise be written out
        // as a number.
        if (value.isNull() || (isKey && keyOf(row.cell(column_)) == reservedKey))
            return nullptr;

        const auto length = static_cast<qsizetype>(value.size());
        // Key 42 becomes "00042" and key 123456 stays as it is, as a negative padding is raised to
        // 0. Texts and other numbers are not padded.
        const qsizetype padding = isKey ? std::max<qsizetype>(keyDigits - length, 0) : 0;
        text_.resize(padding + length);
        // fill_n returns the position behind the zeros, where the value is then copied.
        value.copyTo(std::fill_n(text_.data(), padding, u'0'));
        return &text_;
    }

private:
    int column_;
    QString text_;
};

class SortedSplit final : public FileSequence {
public:
    SortedSplit(PluginAction& action, OutputSettings settings, int splitColumn)
        : FileSequence(action, std::move(settings)), splitValue_(splitColumn)
    {
    }

    Status writeRow(const OneRow& row) override
    {
        const QString* value = splitValue_.of(row);
        // A row without a split value goes into no file, and that is not a failure.
        if (!value)
            return Status::Ok;
        // The test of file_ matters for an empty text as the first value: it equals the initial
        // currentValue_ and would otherwise open no file.
        if ((!file_ || *value != currentValue_) && failed(startValue(*value)))
            return Status::Failed;
        return file_->appendRow(row);
    }

private:
    Status startValue(const QString& value)
    {
        // A second file for the value would take the place of the first, and its rows would be lost.
        if (names_.contains(value)) {
            // With the values A, A, B, A the fourth row ends here, since A's file was already
            // finished when B began.
            return action_.fail(QString("\nERROR writing to Parquet file '%1': the table is not sorted on the split "
                                        "variable as it claims: the value '%2' comes again\n")
                                    .arg(settings_.path, value));
        }
        // Copied, because value points into splitValue_, which the next row overwrites.
        currentValue_ = value;
        return startFile(names_.partFor(value));
    }

    SplitValue splitValue_;
    SplitNames names_;
    QString currentValue_;
};

// Needs no order of the rows, at the price of as many open files as there are different values.
class UnsortedSplit final : public ParquetOutput {
public:
    UnsortedSplit(PluginAction& action, OutputSettings settings, int splitColumn)
        : action_(action), settings_(std::move(settings)), splitValue_(splitColumn)
    {
    }

    Status writeRow(const OneRow& row) override
    {
        const QString* value = splitValue_.of(row);
        if (!value)
            return Status::Ok;
        // For a new value this adds an empty entry, which is filled by opening its file.
        std::unique_ptr<ParquetFile>& file = files_[*value];
        if (!file)
            file = ParquetFile::openOutput(action_, settings_, names_.partFor(*value));
        return file ? file->appendRow(row) : Status::Failed;
    }

    /// No previous file is replaced before all new ones are complete.
    Status finish() override
    {
        // The first file that cannot be completed ends the run before any renaming, so previous
        // files stay as they were.
        for (const auto& [value, file] : files_) {
            if (failed(file->close()))
                return Status::Failed;
        }
        bool allRenamed = true;
        // A failed renaming does not stop the others, as &= evaluates its right side each time;
        // the failure still shows in the result.
        for (const auto& [value, file] : files_)
            allRenamed &= !failed(file->rename());
        return okIf(allRenamed);
    }

private:
    PluginAction& action_;
    OutputSettings settings_;
    SplitValue splitValue_;
    SplitNames names_;
    std::map<QString, std::unique_ptr<ParquetFile>> files_;
};

} // namespace

std::unique_ptr<ParquetOutput> makeSingleFile(PluginAction& action, OutputSettings settings)
{
    return std::make_unique<SingleFile>(action, std::move(settings));
}

std::unique_ptr<ParquetOutput> makeNumberedFiles(PluginAction& action, OutputSettings settings,
                                                 std::int64_t segmentBytes)
{
    return std::make_unique<NumberedFiles>(action, std::move(settings), segmentBytes);
}

std::unique_ptr<ParquetOutput> makeFilesByValue(PluginAction& action, OutputSettings settings, int splitColumn,
                                                bool sortedOnSplit)
{
    // The claim of being sorted decides how many files are open at once; SortedSplit reports a
    // table that breaks it.
    if (sortedOnSplit)
        return std::make_unique<SortedSplit>(action, std::move(settings), splitColumn);
    return std::make_unique<UnsortedSplit>(action, std::move(settings), splitColumn);
}

} // namespace parquet
