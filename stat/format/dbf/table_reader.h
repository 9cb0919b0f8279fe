#pragma once

#include "stat/format/dbf/field_converters.h"

#include <varnoque/global_parameters.h>
#include <varnoque/one_row.h>

namespace dbf {

struct TableOptions {
    Layout layout = Layout::Standard;
    Encoding encoding = Encoding::Latin1;
    bool memoInRam = false;
    std::size_t bufferBytes = 0;
};

/// The name of the code page in which field names are read, and under Encoding::System the data too.
QString codePageOf(Encoding encoding);

enum class RecordResult {
    Row,
    End,      ///< of the table, or of the run
    CutShort, ///< the table ends inside an active record
    ReadFailed,
    MemoReadFailed
};

/// Reads the active records of one dBase table as rows of cells.
class TableReader {
public:
    /// `codePage` decodes codePageOf(options.encoding), and must outlive the reader.
    TableReader(const GlobalParameters& globals, const QString& path, const TableOptions& options,
                TextDecoder& codePage);

    bool isOpen() const { return file_.isOpen(); }
    /// Reads the header and opens the memo file. Nothing below has a meaning before this has succeeded.
    HeaderResult start();

    const QStringList& columnNames() const { return names_; }
    const QList<MetaInfo>& metaData() const { return metaData_; }
    bool hasInvalidName() const { return hasInvalidName_; }
    /// The fields that give no column, each as "name (type letter)"; the null flags are not among them.
    const QStringList& leftOutFields() const { return leftOutFields_; }
    bool lacksMemoFile() const { return (expectsMemoFile_ || hasMemoFields_) && !context_.memo; }
    QString memoPath() const { return context_.memo ? context_.memo->path() : QString(); }

    /// Fills one cell for each column. They last until the next call.
    RecordResult readRow(Cell* cells);
    float progress() const { return file_.progress(); }

    // What the rows so far have held.
    std::size_t recordsFound() const { return recordsFound_; }
    std::size_t statedRecordCount() const { return statedRecordCount_; }
    bool metInvalidText() const { return context_.metInvalidText; }
    bool metLostMemo() const { return context_.metLostMemo; }
    bool metOddDate() const { return context_.metOddDate; }

private:
    struct Field {
        DbfFieldConverter converter;
        std::size_t offset;
        std::size_t width;
        std::optional<std::size_t> lengthBit; ///< among the null flags
    };

    Status addFieldConverter(const FieldDescriptor& field, Version version, std::optional<std::size_t> lengthBit);
    std::string_view storedBytes(const Field& field) const;
    QString decodeFieldName(std::string_view name);
    RecordResult findActiveRecord();

    const GlobalParameters& globals_;
    QString path_;
    TableOptions options_;
    CompressedFileReader file_;
    ConversionContext context_;

    std::vector<Field> fields_;
    QStringList names_;
    QList<MetaInfo> metaData_;
    bool hasInvalidName_ = false;
    QStringList leftOutFields_;
    bool expectsMemoFile_ = false;
    bool hasMemoFields_ = false;
    std::size_t nullFlagsOffset_ = 0;

    std::size_t recordLength_ = 0;
    std::size_t bufferBytes_ = 0; ///< a whole number of records
    std::unique_ptr<char[]> buffer_;
    std::string_view unread_;
    std::optional<std::size_t> recordsLeft_; ///< where the header's count is to be trusted
    std::size_t statedRecordCount_ = 0;
    std::size_t recordsFound_ = 0; ///< whole ones, active or not
};

} // namespace dbf
