#pragma once

#include "common/actions/plugin_action.h"
#include "common/output/temporary_output.h"
#include "parquet/format/parquet_writer.h"

namespace parquet {

/// What all files of one run of writeParquet have in common.
struct OutputSettings {
    QString path; ///< expanded, and without the part that tells the files of a split apart
    bool createDir = false;
    FileLayout layout;
};

/// One output file, from its creation to its final name. Failures are reported through the action.
/// A file that was not given its final name is removed with this object, and its predecessor stays.
class ParquetFile {
public:
    /// Null after a failure. `suffix` goes before the extension of the name.
    static std::unique_ptr<ParquetFile> openOutput(PluginAction& action, const OutputSettings& settings,
                                                   const QString& suffix);

    ParquetFile(PluginAction& action, const QString& outputPath);

    Status appendRow(const OneRow& row) { return failed(writer_.appendRow(row.cells())) ? failToWrite() : Status::Ok; }
    std::int64_t bytesWritten() const { return writer_.bytesWritten(); }

    /// Completes the file under its temporary name.
    Status close() { return failed(writer_.close()) ? failToWrite() : Status::Ok; }
    /// Puts the closed file in the place of the previous one.
    Status rename();
    Status finishFile() { return failed(close()) ? Status::Failed : rename(); }

private:
    Status open(const FileLayout& layout);
    Status deletePreviousFile(const QString& name);
    Status failToDelete(const QString& name);
    Status failToWrite();

    PluginAction& action_;
    QString outputPath_;
    bool directWrite_;
    std::optional<TemporaryOutput> temporary_;
    ParquetWriter writer_; ///< after temporary_, so that the file is closed before it is removed
};

} // namespace parquet
