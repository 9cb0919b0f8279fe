#pragma once

#include "common/actions/plugin_action.h"
#include "common/actions/warning_cap.h"
#include "common/output/temporary_output.h"
#include "excel_write/format/workbook_writer.h"

/// The workbook that one run of writeExcel writes: its files, and the messages about them. It grows under a temporary
/// name, so whatever is at the destination stays untouched unless finish succeeds.
class WorkbookOutput {
public:
    WorkbookOutput(PluginAction& action, QString destination);

    /// Names the workbook to start from. With `mayBeMissing` a new workbook takes the place of one that is not there.
    Status openSource(const QString& source, bool mayBeMissing);
    Status begin(xlsx_write::WriteOptions options);
    Status writeRow(const OneRow& row);
    Status finish();

private:
    /// The size and the time of a file; nothing when there is none.
    using FileStamp = std::optional<std::pair<qint64, QDateTime>>;

    static FileStamp stampOf(const QString& name);
    bool wouldUndoOtherChanges() const;
    std::unique_ptr<ZipWriter> createFile();
    Status moveIntoPlace();
    void report(xlsx_write::Notice notice, const QString& subject, const QString& detail);
    void reportOversizedCell();
    QString errorMessage() const;

    PluginAction& action_;
    QString destination_;
    QString source_;
    bool inPlace_ = false;
    FileStamp sourceStamp_;
    std::unique_ptr<ZipReader> sourcePackage_;
    std::optional<TemporaryOutput> temporary_;
    std::optional<xlsx_write::WorkbookWriter> writer_;
    WarningCap oversizedCells_;
};
