/*
 * Declares the page headers and the footer as plain structures that can be read from and written
 * to a Thrift transport. Each one lists its members once, in a static `fields` that hands a
 * callback the field id and the member, and structures nest by being members of one another.
 * PageHeader and FileMetaData are the outermost ones and alone have read and write. A
 * std::optional member records whether the field was there at all, while a plain member keeps its
 * default. Values are held as the file gave them, so whoever uses a count, an offset or an
 * enumeration has to check it.
 */
#pragma once

#include "parquet/format/thrift_transport.h"

#include <optional>
#include <string>
#include <vector>

// The structures of a Parquet file, with the names and field ids of the format's own Thrift definition. Fields that
// are not listed here are skipped when reading. thrift_struct.h tells how `fields` is used.

namespace parquet {

// The enumerators count up from 0 and are the numbers stored in the file, Double being 5 and
// FixedLenByteArray 7, so a new one may not be put in between.
enum class Type : std::int32_t { Boolean, Int32, Int64, Int96, Float, Double, ByteArray, FixedLenByteArray };
// The gaps belong to types without an enumerator here. With its fixed underlying type the
// enumeration can still hold their numbers, so a switch over it must expect values that match no
// case.
enum class ConvertedType : std::int32_t { Utf8 = 0, Decimal = 5, Uint32 = 13, Interval = 21 };
enum class FieldRepetitionType : std::int32_t { Required, Optional, Repeated };
enum class Encoding : std::int32_t { Plain = 0, PlainDictionary = 2, Rle = 3, BitPacked = 4, RleDictionary = 8 };
// Lists the codecs that PageCodecs can supply. Another number, such as 6, matches no case there
// and is refused under the name that nameOf finds for it.
enum class CompressionCodec : std::int32_t { Uncompressed, Snappy, Gzip };
enum class PageType : std::int32_t { DataPage, IndexPage, DictionaryPage, DataPageV2 };

/// The format's own name, also of those without an enumerator here; the number of one that it does not define.
std::string nameOf(Encoding encoding);
std::string nameOf(CompressionCodec codec);

struct Statistics {
    std::optional<std::string> max;
    std::optional<std::string> min;
    // Absent means that the number of nulls is unknown, which is not the same as 0.
    std::optional<std::int64_t> null_count;
    std::optional<std::int64_t> distinct_count;

    // `self` is deduced as const when a const object is passed and as mutable otherwise, so one
    // list serves both writing and reading. The ids identify the fields in the file: a member may
    // be renamed freely, but its id must not change.
    static void fields(auto& self, auto&& field)
    {
        field(1, self.max);
        field(2, self.min);
        field(3, self.null_count);
        field(4, self.distinct_count);
    }
};

struct DataPageHeader {
    std::int32_t num_values = 0;
    Encoding encoding = Encoding::Plain;
    Encoding definition_level_encoding = Encoding::Plain;
    Encoding repetition_level_encoding = Encoding::Plain;
    std::optional<Statistics> statistics;

    static void fields(auto& self, auto&& field)
    {
        field(1, self.num_values);
        field(2, self.encoding);
        field(3, self.definition_level_encoding);
        field(4, self.repetition_level_encoding);
        field(5, self.statistics);
    }
};

struct IndexPageHeader {
    // With no field listed, the only thing known of such a header is that it was present.
    static void fields(auto& /*self*/, auto&& /*field*/) {}
};

struct DictionaryPageHeader {
    std::int32_t num_values = 0;
    Encoding encoding = Encoding::Plain;
    std::optional<bool> is_sorted;

    static void fields(auto& self, auto&& field)
    {
        field(1, self.num_values);
        field(2, self.encoding);
        field(3, self.is_sorted);
    }
};

struct DataPageHeaderV2 {
    std::int32_t num_values = 0;
    std::int32_t num_nulls = 0;
    std::int32_t num_rows = 0;
    Encoding encoding = Encoding::Plain;
    // The two lengths are signed and come from the file, so they need a check such as checkedSize
    // before they are used to cut up a page body.
    std::int32_t definition_levels_byte_length = 0;
    std::int32_t repetition_levels_byte_length = 0;
    std::optional<bool> is_compressed; ///< true when absent
    std::optional<Statistics> statistics;

    static void fields(auto& self, auto&& field)
    {
        field(1, self.num_values);
        field(2, self.num_nulls);
        field(3, self.num_rows);
        field(4, self.encoding);
        field(5, self.definition_levels_byte_length);
        field(6, self.repetition_levels_byte_length);
        field(7, self.is_compressed);
        field(8, self.statistics);
    }
};

/// Stands before every page.
struct PageHeader {
    // Tells which of the optional headers below applies. Nothing in the structure ties the two
    // together, so the matching header has to be tested for presence before it is used.
    PageType type = PageType::DataPage;
    std::int32_t uncompressed_page_size = 0;
    // The number of body bytes that follow the header in the file. PageReader takes it through
    // checkedSize, because a damaged header can make it negative, and then compares it with what
    // is left of the chunk.
    std::int32_t compressed_page_size = 0;
    std::optional<std::int32_t> crc;
    std::optional<DataPageHeader> data_page_header;
    std::optional<IndexPageHeader> index_page_header;
    std::optional<DictionaryPageHeader> dictionary_page_header;
    std::optional<DataPageHeaderV2> data_page_header_v2;

    /// Throws ThriftError.
    void read(ThriftTransport& transport);
    void write(ThriftTransport& transport) const;

    static void fields(auto& self, auto&& field)
    {
        field(1, self.type);
        field(2, self.uncompressed_page_size);
        field(3, self.compressed_page_size);
        field(4, self.crc);
        field(5, self.data_page_header);
        field(6, self.index_page_header);
        field(7, self.dictionary_page_header);
        field(8, self.data_page_header_v2);
    }
};

/// A type without parameters.
struct EmptyType {
    static void fields(auto& /*self*/, auto&& /*field*/) {}
};

struct DecimalType {
    // The number of decimal digits after the point: a stored integer of 12345 with scale 2 means
    // 123.45.
    std::int32_t scale = 0;
    std::int32_t precision = 0;

    static void fields(auto& self, auto&& field)
    {
        field(1, self.scale);
        field(2, self.precision);
    }
};

/// What the stored values mean. Of the format's union, only the types whose bytes are not text are kept.
struct LogicalType {
    // At most one of the three is expected to be set, as they are alternatives of a union. If the
    // file names a type that is not listed, all three stay empty, although the LogicalType itself
    // is present.
    std::optional<DecimalType> DECIMAL;
    std::optional<EmptyType> UUID;
    std::optional<EmptyType> FLOAT16;

    static void fields(auto& self, auto&& field)
    {
        field(5, self.DECIMAL);
        field(14, self.UUID);
        field(15, self.FLOAT16);
    }
};

struct SchemaElement {
    // Absent for an element that only groups others, such as the root.
    std::optional<Type> type;
    std::optional<std::int32_t> type_length;
    std::optional<FieldRepetitionType> repetition_type;
    std::string name;
    // Absent or 0 for a column; anything above 0 makes the element a group, which ParquetReader
    // refuses as nested.
    std::optional<std::int32_t> num_children;
    std::optional<ConvertedType> converted_type;
    std::optional<std::int32_t> scale;
    std::optional<std::int32_t> precision;
    std::optional<std::int32_t> field_id;
    std::optional<LogicalType> logicalType;

    static void fields(auto& self, auto&& field)
    {
        field(1, self.type);
        field(2, self.type_length);
        field(3, self.repetition_type);
        field(4, self.name);
        field(5, self.num_children);
        field(6, self.converted_type);
        field(7, self.scale);
        field(8, self.precision);
        field(9, self.field_id);
        field(10, self.logicalType);
    }
};

// Treats an absent type as Boolean, so that the result can be compared directly with
// ColumnMetaData::type. A column without a type thus matches only Boolean chunks, and a chunk of
// Int32 under it is refused as damage.
inline Type physicalTypeOf(const SchemaElement& element)
{
    return element.type.value_or(Type::Boolean);
}

struct ColumnMetaData {
    Type type = Type::Boolean;
    std::vector<Encoding> encodings;
    std::vector<std::string> path_in_schema;
    CompressionCodec codec = CompressionCodec::Uncompressed;
    std::int64_t num_values = 0;
    std::int64_t total_uncompressed_size = 0;
    std::int64_t total_compressed_size = 0;
    // Offsets count from the beginning of the file, not of the row group.
    std::int64_t data_page_offset = 0;
    std::optional<std::int64_t> index_page_offset;
    std::optional<std::int64_t> dictionary_page_offset;
    std::optional<Statistics> statistics;

    static void fields(auto& self, auto&& field)
    {
        field(1, self.type);
        field(2, self.encodings);
        field(3, self.path_in_schema);
        field(4, self.codec);
        field(5, self.num_values);
        field(6, self.total_uncompressed_size);
        field(7, self.total_compressed_size);
        // The ids jump from 7 to 9 because field 8 is not kept. Closing the gap would attach every
        // later member to the wrong field.
        field(9, self.data_page_offset);
        field(10, self.index_page_offset);
        field(11, self.dictionary_page_offset);
        field(12, self.statistics);
    }
};

/// The pages of one column in one row group.
struct ColumnChunk {
    std::optional<std::string> file_path;
    std::int64_t file_offset = 0;
    // Optional in the format, but ParquetReader cannot find the pages without it and treats its
    // absence as damage.
    std::optional<ColumnMetaData> meta_data;

    static void fields(auto& self, auto&& field)
    {
        field(1, self.file_path);
        field(2, self.file_offset);
        field(3, self.meta_data);
    }
};

struct SortingColumn {
    std::int32_t column_idx = 0;
    bool descending = false;
    bool nulls_first = false;

    static void fields(auto& self, auto&& field)
    {
        field(1, self.column_idx);
        field(2, self.descending);
        field(3, self.nulls_first);
    }
};

struct RowGroup {
    // In the order of the schema's columns: ParquetReader uses one index for both lists, so entry
    // 0 belongs to the first element after the root.
    std::vector<ColumnChunk> columns;
    std::int64_t total_byte_size = 0;
    std::int64_t num_rows = 0;
    // An absent list and an empty one are kept apart.
    std::optional<std::vector<SortingColumn>> sorting_columns;

    static void fields(auto& self, auto&& field)
    {
        field(1, self.columns);
        field(2, self.total_byte_size);
        field(3, self.num_rows);
        field(4, self.sorting_columns);
    }
};

/// The footer. The first element of the schema is its root.
struct FileMetaData {
    std::int32_t version = 0;
    std::vector<SchemaElement> schema;
    // The total that the footer promises. The row groups carry counts of their own, and the two
    // may disagree; ParquetReader goes by the groups and uses this one for progress and a final
    // comparison.
    std::int64_t num_rows = 0;
    std::vector<RowGroup> row_groups;
    std::optional<std::string> created_by;

    /// Throws ThriftError, also when the structure would take more than `maxMemory` bytes.
    void read(ThriftTransport& transport, std::size_t maxMemory = std::numeric_limits<std::size_t>::max());
    void write(ThriftTransport& transport) const;

    static void fields(auto& self, auto&& field)
    {
        field(1, self.version);
        field(2, self.schema);
        field(3, self.num_rows);
        field(4, self.row_groups);
        // Field 5 is not kept, hence the jump from 4.
        field(6, self.created_by);
    }
};

} // namespace parquet
