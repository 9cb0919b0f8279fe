#pragma once

#include "parquet/format/metadata.h"

namespace parquet {

/// A file is these bytes, the row groups, the footer, the footer's length in four bytes, and these bytes again.
inline constexpr std::string_view fileMagic = "PAR1";

struct Footer {
    FileMetaData metaData;
    std::int64_t offset = 0; ///< in the file

    /// The schema without its root.
    std::span<const SchemaElement> columns() const
    {
        return std::span(metaData.schema).subspan(metaData.schema.empty() ? 0 : 1);
    }
};

/// Throws ReadError. Metadata that does not decode is logged as well.
Footer readFooter(MyReadFile& file);

/// Writes all that follows the last row group.
Status writeFooter(const FileMetaData& metaData, MyWriteFile& file);

} // namespace parquet
