#pragma once

#include "parquet/format/column_reader.h"

namespace parquet {

/// What the values of a column become; nothing for a type that the format does not define.
std::optional<MetaType> metaTypeOf(const SchemaElement& element, bool int64ToKey);

/// Values that are passed on as they are stored, although no one can read them so.
struct UndecodedType {
    std::string type; ///< "INT96 timestamps"
    std::string form; ///< how they come: "as the numbers that their 96 bits make"
};

/// Nothing for a column whose values are numbers or texts as they are stored.
std::optional<UndecodedType> undecodedTypeOf(const SchemaElement& element);

/// The reader for the element's physical type. Throws ReadError when there is none.
std::unique_ptr<ParquetColumnReader> makeColumnReader(const SchemaElement& element, bool int64ToKey);

} // namespace parquet
