#pragma once

#include "parquet/format/column_reader.h"

namespace parquet {

/// What the values of a column become; nothing for a type that the format does not define.
std::optional<MetaType> metaTypeOf(const SchemaElement& element, bool int64ToKey);

/// The reader for the element's physical type. Throws ReadError when there is none.
std::unique_ptr<ParquetColumnReader> makeColumnReader(const SchemaElement& element, bool int64ToKey);

} // namespace parquet
