/*
 * Turns the plainly stored values of a page into cells, with a reader class for each way of
 * storing them. makeColumnReader picks the class by physical type, and the base class hands its
 * decodePlain a batch of cells to fill. Integer keys and doubles become pointers into the page's
 * own bytes, so such cells last no longer than those bytes; other numbers and texts are built in
 * the row storage. metaTypeOf chooses by the same types and the same int64ToKey as
 * makeColumnReader, and the two must stay in step.
 */
#include "parquet/format/typed_column_readers.h"

#include "parquet/format/text_values.h"

#include <limits>

namespace parquet {

namespace {

// Needs no storage: each cell points at one of two constant keys, chosen by the next bit of the
// page.
class BooleanColumnReader final : public ParquetColumnReader {
public:
    explicit BooleanColumnReader(const SchemaElement& element) : ParquetColumnReader(element, MetaType::Key) {}

private:
    void decodePlain(PageCursor& data, std::span<Cell> cells, RowBuffer& /*storage*/) override
    {
        // The bytes are little-endian: {1} is filled up with zeros to 01 00 00 00, the key 1. The
        // table is static because the cells still point into it after the call.
        static constexpr Byte keys[2][sizeof(std::uint32_t)] = {{0}, {1}};
        for (Cell& cell : cells)
            cell = keys[data.takeBit()];
    }

    // A dictionary for a boolean column ends in an error here instead of being decoded.
    void loadDictionary(std::size_t /*count*/, Bytes /*data*/) override { throwUnsupported("dictionary of booleans"); }
};

/// A key is the low 32 bits of an integer. They are stored first, so the cells are used where they lie.
template <typename Unsigned>
class KeyColumnReader final : public ParquetColumnReader {
public:
    explicit KeyColumnReader(const SchemaElement& element)
        : ParquetColumnReader(element, MetaType::Key), largestKept_(largestKept(element))
    {
    }

private:
    /// Taken as unsigned, negative numbers lie above this too.
    static Unsigned largestKept(const SchemaElement& element)
    {
        // INT32 is signed unless marked Uint32. The signed limit is 2147483647, so -1, loaded as
        // 4294967295, counts as changed. Otherwise the limit lies just below reservedKey, since a
        // number equal to that key would pass for a missing value.
        const bool signed32 = element.type == Type::Int32 && element.converted_type != ConvertedType::Uint32;
        return signed32 ? std::numeric_limits<std::int32_t>::max() : reservedKey - 1;
    }

    void decodePlain(PageCursor& data, std::span<Cell> cells, RowBuffer& /*storage*/) override
    {
        // One take covers the whole batch: 3 cells of 4 bytes take 12 bytes.
        const Byte* value = data.take(cells.size() * sizeof(Unsigned)).data();
        Unsigned largest = 0;
        for (Cell& cell : cells) {
            // For 64-bit numbers the upper half is ignored by whoever reads the cell: 4294967301,
            // which is 2^32 + 5, becomes the key 5. The maximum gathered below makes that loss
            // known.
            cell = value;
            largest = std::max(largest, loadUnaligned<Unsigned>(value));
            value += sizeof(Unsigned);
        }
        // Only ever sets the flag: a later batch without large numbers does not clear it.
        changedIntegers_ |= largest > largestKept_;
    }

    Unsigned largestKept_;
};

/// A two's-complement integer of 96 bits, as it is stored.
struct Int96 {
    // Byte arrays instead of integers keep the struct free of padding. It is exactly 12 bytes, the
    // step by which NumberColumnReader walks through the page.
    std::array<Byte, sizeof(std::uint32_t)> low;
    std::array<Byte, sizeof(std::int64_t)> high;

    explicit operator double() const
    {
        // The high part carries the sign and the low part counts upwards from it: high -1 with low
        // 4294967295 gives -4294967296 + 4294967295 = -1. A result that needs more than 53
        // significant bits is rounded.
        return static_cast<double>(std::bit_cast<std::int64_t>(high)) * 0x1p32 + std::bit_cast<std::uint32_t>(low);
    }
};

/// Doubles are used where they lie; other numbers are converted.
template <typename Stored>
class NumberColumnReader final : public ParquetColumnReader {
public:
    explicit NumberColumnReader(const SchemaElement& element) : ParquetColumnReader(element, MetaType::Float) {}

private:
    void decodePlain(PageCursor& data, std::span<Cell> cells, RowBuffer& storage) override
    {
        const Byte* value = data.take(cells.size() * sizeof(Stored)).data();
        for (Cell& cell : cells) {
            // Decided at compile time for each stored type. The conversion can round an INT64
            // beyond 2^53: 9007199254740993 becomes 9007199254740992.
            if constexpr (std::is_same_v<Stored, double>)
                cell = value;
            else
                cell = makeFloatCell(storage, static_cast<double>(loadUnaligned<Stored>(value)));
            value += sizeof(Stored);
        }
    }
};

using Int32ColumnReader = KeyColumnReader<std::uint32_t>;
using Int64AsKeyColumnReader = KeyColumnReader<std::uint64_t>;
using Int64AsFloatColumnReader = NumberColumnReader<std::int64_t>;
using Int96ColumnReader = NumberColumnReader<Int96>;
using FloatColumnReader = NumberColumnReader<float>;
using DoubleColumnReader = NumberColumnReader<double>;

class ByteArrayColumnReader final : public ParquetColumnReader {
public:
    explicit ByteArrayColumnReader(const SchemaElement& element) : ParquetColumnReader(element, MetaType::Text) {}

private:
    void decodePlain(PageCursor& data, std::span<Cell> cells, RowBuffer& storage) override
    {
        // Each value brings its own length, so no length from the schema is needed here.
        for (Cell& cell : cells)
            cell = appendUtf8StringCell(storage, data.takeCounted());
    }
};

class FixedLenByteArrayColumnReader final : public ParquetColumnReader {
public:
    /// Without its length the values cannot be told apart.
    explicit FixedLenByteArrayColumnReader(const SchemaElement& element)
        : ParquetColumnReader(element, MetaType::Text), length_(element.type_length.value_or(-1))
    {
        // The -1 stands for an absent length, and a negative one in the footer is refused
        // likewise. Zero passes and gives empty texts. After this check length_ can be converted
        // to an unsigned size without wrapping round.
        if (length_ < 0)
            throw ReadError("damaged footer: no length for the FIXED_LEN_BYTE_ARRAY column " + element.name);
    }

private:
    void decodePlain(PageCursor& data, std::span<Cell> cells, RowBuffer& storage) override
    {
        for (Cell& cell : cells)
            cell = appendUtf8StringCell(storage, data.take(length_));
    }

    std::int32_t length_;
};

} // namespace

std::optional<MetaType> metaTypeOf(const SchemaElement& element, bool int64ToKey)
{
    switch (physicalTypeOf(element)) {
    case Type::Boolean:
    case Type::Int32:
        return MetaType::Key;
    case Type::Int64:
        return int64ToKey ? MetaType::Key : MetaType::Float;
    case Type::Int96:
    case Type::Float:
    case Type::Double:
        return MetaType::Float;
    case Type::ByteArray:
    case Type::FixedLenByteArray:
        return MetaType::Text;
    }
    // Reached by a type number outside the enumeration. The switch has no default, so a compiler
    // can warn when a new enumerator is not handled.
    return std::nullopt;
}

std::optional<UndecodedType> undecodedTypeOf(const SchemaElement& element)
{
    const Type type = physicalTypeOf(element);
    // INT96 is settled before any annotation is looked at; below, only byte arrays are left.
    if (type == Type::Int96)
        return UndecodedType{"INT96 timestamps", "as the numbers that their 96 bits make"};
    if (type != Type::ByteArray && type != Type::FixedLenByteArray)
        return std::nullopt;

    const auto undecoded = [](std::string what) {
        return UndecodedType{std::move(what), "as texts made of their bytes"};
    };
    // An absent logical type becomes one with no member set, which leaves the decision to
    // converted_type.
    const LogicalType logical = element.logicalType.value_or(LogicalType{});
    if (logical.DECIMAL || element.converted_type == ConvertedType::Decimal) {
        // The logical type's own numbers win; those of the element serve when only the converted
        // type is given. Precision 10 and scale 2 in 5 bytes yield "DECIMAL(10,2) values in
        // FIXED_LEN_BYTE_ARRAY(5)".
        const DecimalType decimal = logical.DECIMAL.value_or(
            DecimalType{.scale = element.scale.value_or(0), .precision = element.precision.value_or(0)});
        const std::string stored =
            type == Type::ByteArray ? "BYTE_ARRAY"
                                    : "FIXED_LEN_BYTE_ARRAY(" + std::to_string(element.type_length.value_or(0)) + ")";
        return undecoded("DECIMAL(" + std::to_string(decimal.precision) + "," + std::to_string(decimal.scale) +
                         ") values in " + stored);
    }
    if (logical.UUID)
        return undecoded("UUID values");
    if (logical.FLOAT16)
        return undecoded("FLOAT16 values");
    if (element.converted_type == ConvertedType::Interval)
        return undecoded("INTERVAL values");
    return std::nullopt;
}

std::unique_ptr<ParquetColumnReader> makeColumnReader(const SchemaElement& element, bool int64ToKey)
{
    const Type type = physicalTypeOf(element);
    switch (type) {
    case Type::Boolean:
        return std::make_unique<BooleanColumnReader>(element);
    case Type::Int32:
        return std::make_unique<Int32ColumnReader>(element);
    case Type::Int64:
        if (int64ToKey)
            return std::make_unique<Int64AsKeyColumnReader>(element);
        return std::make_unique<Int64AsFloatColumnReader>(element);
    case Type::Int96:
        return std::make_unique<Int96ColumnReader>(element);
    case Type::Float:
        return std::make_unique<FloatColumnReader>(element);
    case Type::Double:
        return std::make_unique<DoubleColumnReader>(element);
    case Type::ByteArray:
        return std::make_unique<ByteArrayColumnReader>(element);
    case Type::FixedLenByteArray:
        return std::make_unique<FixedLenByteArrayColumnReader>(element);
    }
    // Where metaTypeOf returns nothing, this throws, with the type as a number because it has no
    // name.
    throw ReadError("unknown type " + std::to_string(static_cast<int>(type)) + " of column " + element.name);
}

} // namespace parquet
