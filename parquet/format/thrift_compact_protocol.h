#pragma once

#include "parquet/format/thrift_transport.h"

#include <array>
#include <limits>
#include <optional>
#include <string>

namespace parquet {

/// The types of values, numbered as the compact protocol numbers them.
enum class ThriftType : Byte { Stop = 0, Bool = 1, I8 = 3, I16, I32, I64, Double, String, List, Set, Map, Struct };

/// How deep structures and containers may nest.
inline constexpr std::size_t maxThriftDepth = 100;

struct FieldHeader {
    ThriftType type = ThriftType::Stop;
    std::int16_t id = 0;
};

/// Stands before the elements of a list or a set.
struct ListHeader {
    ThriftType elementType = ThriftType::Stop;
    std::size_t size = 0;
};

struct MapHeader {
    ThriftType keyType = ThriftType::Stop;
    ThriftType valueType = ThriftType::Stop;
    std::size_t size = 0;
};

/// The envelope of a remote call.
struct MessageHeader {
    std::string name;
    Byte type = 0;
    std::uint32_t sequenceId = 0;
};

/// The last field ids of the structures around the current one.
class FieldIdStack {
public:
    /// Throws ThriftError beyond maxThriftDepth.
    void push(std::int16_t id);
    std::int16_t pop() { return ids_[--count_]; }

private:
    std::array<std::int16_t, maxThriftDepth> ids_;
    std::size_t count_ = 0;
};

/// Thrift's compact encoding, in which Parquet stores its footer and page headers.
/// Reads throw ThriftError, after which the object is of no further use. Sizes are not checked against the input, so
/// a caller must not allocate by them.
class ThriftCompactProtocol {
public:
    explicit ThriftCompactProtocol(ThriftTransport& transport) : transport_(transport) {}

    /// Lets the structures that reading fills take at most `bytes` of memory. A few bytes on the wire can stand for
    /// a large structure, so without a limit the memory that a read takes is not bounded by its input.
    void limitMemory(std::size_t bytes) { memoryLeft_ = bytes; }
    /// Called by the readers of structures before they allocate. Throws ThriftError beyond the limit.
    void claimMemory(std::size_t bytes);
    std::size_t memoryLeft() const { return memoryLeft_; }

    void writeMessageBegin(const MessageHeader& header);
    void writeStructBegin() { enterStruct(); }
    void writeStructEnd() { leaveStruct(); }
    /// The header of a Bool field carries the value, so it waits for writeBool.
    void writeFieldBegin(FieldHeader field);
    void writeFieldStop() { writeByte(0); }
    void writeMapBegin(MapHeader header);
    void writeListBegin(ListHeader header);
    void writeBool(bool value);
    void writeByte(Byte value) { transport_.write({&value, 1}); }
    void writeI16(std::int16_t value) { writeI64(value); }
    void writeI32(std::int32_t value) { writeI64(value); }
    void writeI64(std::int64_t value);
    void writeDouble(double value);
    void writeString(std::string_view text) { writeBinary(bytesOf(text)); }
    void writeBinary(Bytes bytes);

    MessageHeader readMessageBegin();
    void readStructBegin() { enterStruct(); }
    void readStructEnd() { leaveStruct(); }
    /// The type is Stop after the last field.
    FieldHeader readFieldBegin();
    MapHeader readMapBegin();
    ListHeader readListBegin();
    bool readBool();
    Byte readByte() { return transport_.readAll(1).front(); }
    std::int16_t readI16() { return static_cast<std::int16_t>(readI64()); }
    std::int32_t readI32() { return static_cast<std::int32_t>(readI64()); }
    std::int64_t readI64();
    double readDouble();
    std::string readString() { return std::string(charsOf(readBinary())); }
    /// Valid until the transport is changed.
    Bytes readBinary() { return transport_.readAll(readSize()); }

private:
    void enterStruct();
    void leaveStruct() { lastFieldId_ = enclosingIds_.pop(); }
    void writeFieldHeader(Byte typeCode, std::int16_t id);
    void writeVarint(std::uint64_t value);
    std::uint64_t readVarint();
    std::size_t readSize();

    ThriftTransport& transport_;
    FieldIdStack enclosingIds_;
    std::int16_t lastFieldId_ = 0;
    std::optional<std::int16_t> pendingBoolField_;
    std::optional<bool> pendingBoolValue_;
    std::size_t memoryLeft_ = std::numeric_limits<std::size_t>::max();
};

/// Reads a value and forgets it. `depth` counts the structures and containers being skipped around it.
void thriftSkip(ThriftCompactProtocol& protocol, ThriftType type, std::size_t depth = 0);

} // namespace parquet
