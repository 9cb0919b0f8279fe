/*
 * Writes and reads Thrift's compact encoding on top of a transport that moves plain bytes. Field
 * ids travel as differences from lastFieldId_, so the begin and end calls of a structure must pair
 * up: they save and restore that id. A Bool field has its value in its header, which ties
 * writeFieldBegin to the writeBool after it, and readFieldBegin to the readBool after it, through
 * the two pending members. thriftSkip passes over unwanted values by means of the same read
 * methods.
 */
#include "parquet/format/thrift_compact_protocol.h"

#include "parquet/format/varint.h"

#include <varnoque/cell.h>

#include <limits>
#include <utility>

namespace parquet {

namespace {

constexpr Byte trueCode = 1;
constexpr Byte falseCode = 2;

constexpr int nibbleBits = 4;
constexpr int maxNibble = 15;
/// In a list header: the size follows as a varint.
constexpr std::size_t longListMark = maxNibble;

constexpr Byte protocolId = 0x82;
constexpr Byte protocolVersion = 1;
constexpr int versionBits = 5;

constexpr Byte joinNibbles(std::size_t high, Byte low)
{
    return static_cast<Byte>(high << nibbleBits | low);
}

constexpr Byte highNibble(Byte byte)
{
    return byte >> nibbleBits;
}

constexpr Byte lowNibble(Byte byte)
{
    return byte & maxNibble;
}

constexpr Byte codeOf(ThriftType type)
{
    return static_cast<Byte>(type);
}

ThriftType typeOf(Byte code)
{
    if (code > codeOf(ThriftType::Struct))
        throw ThriftError("unknown type");
    // In a field header, code 2 is a Bool that is false; it has no enumerator of its own.
    return code == falseCode ? ThriftType::Bool : static_cast<ThriftType>(code);
}

void checkDepth(std::size_t depth)
{
    // Bounds both the stack of field ids and the recursion of thriftSkip, whatever nesting the
    // input claims.
    if (depth >= maxThriftDepth)
        throw ThriftError("nested too deeply");
}

void skipStruct(ThriftCompactProtocol& protocol, std::size_t depth)
{
    protocol.readStructBegin();
    for (FieldHeader field = protocol.readFieldBegin(); field.type != ThriftType::Stop;
         field = protocol.readFieldBegin())
        thriftSkip(protocol, field.type, depth);
    protocol.readStructEnd();
}

void skipList(ThriftCompactProtocol& protocol, std::size_t depth)
{
    const ListHeader list = protocol.readListBegin();
    for (std::size_t index = 0; index < list.size; ++index)
        thriftSkip(protocol, list.elementType, depth);
}

void skipMap(ThriftCompactProtocol& protocol, std::size_t depth)
{
    const MapHeader map = protocol.readMapBegin();
    for (std::size_t index = 0; index < map.size; ++index) {
        thriftSkip(protocol, map.keyType, depth);
        thriftSkip(protocol, map.valueType, depth);
    }
}

} // namespace

void FieldIdStack::push(std::int16_t id)
{
    checkDepth(count_);
    ids_[count_++] = id;
}

void ThriftCompactProtocol::enterStruct()
{
    // Ids count from 0 again inside the structure; leaveStruct brings the outer id back for the
    // next difference.
    enclosingIds_.push(std::exchange(lastFieldId_, 0));
}

void ThriftCompactProtocol::writeMessageBegin(const MessageHeader& header)
{
    writeByte(protocolId);
    // The type has only the three upper bits: type 1 gives 1 << 5 | 1 = 0x21.
    writeByte(static_cast<Byte>(header.type << versionBits | protocolVersion));
    writeVarint(header.sequenceId);
    writeString(header.name);
}

void ThriftCompactProtocol::writeFieldBegin(FieldHeader field)
{
    if (field.type == ThriftType::Bool)
        pendingBoolField_ = field.id;
    else
        writeFieldHeader(codeOf(field.type), field.id);
}

void ThriftCompactProtocol::writeFieldHeader(Byte typeCode, std::int16_t id)
{
    // A step of 1 to 15 shares the type's byte: id 4 after id 1, as I64, gives 0x36. Otherwise the
    // upper half stays 0, which tells readFieldBegin that the full id follows, as after a step
    // from 4 to 20 or backwards.
    const int delta = id - std::exchange(lastFieldId_, id);
    if (delta > 0 && delta <= maxNibble) {
        writeByte(joinNibbles(delta, typeCode));
    } else {
        writeByte(typeCode);
        writeI16(id);
    }
}

void ThriftCompactProtocol::writeMapBegin(MapHeader header)
{
    writeVarint(header.size);
    // An empty map is its size alone, and readMapBegin expects no types after it.
    if (header.size > 0)
        writeByte(joinNibbles(codeOf(header.keyType), codeOf(header.valueType)));
}

void ThriftCompactProtocol::writeListBegin(ListHeader header)
{
    // Three I32 give 0x35. A size of 15 already needs the varint, because 15 in the upper half is
    // the mark: 0xF5, then 0x0F.
    writeByte(joinNibbles(std::min(header.size, longListMark), codeOf(header.elementType)));
    if (header.size >= longListMark)
        writeVarint(header.size);
}

void ThriftCompactProtocol::writeBool(bool value)
{
    const Byte code = value ? trueCode : falseCode;
    // For a field, the value becomes the type code of the header that was held back; an element of
    // a list takes a byte of its own.
    if (const auto id = std::exchange(pendingBoolField_, std::nullopt))
        writeFieldHeader(code, *id);
    else
        writeByte(code);
}

void ThriftCompactProtocol::writeI64(std::int64_t value)
{
    // Zigzag: the sign goes into the lowest bit, so that small negative numbers stay short.
    const std::uint64_t doubled = static_cast<std::uint64_t>(value) << 1;
    // -3 doubles to -6, whose inverted bits are 5; 2 becomes 4.
    writeVarint(value < 0 ? ~doubled : doubled);
}

void ThriftCompactProtocol::writeDouble(double value)
{
    transport_.write(std::bit_cast<std::array<Byte, sizeof value>>(value));
}

void ThriftCompactProtocol::writeBinary(Bytes bytes)
{
    writeVarint(bytes.size());
    transport_.write(bytes);
}

void ThriftCompactProtocol::writeVarint(std::uint64_t value)
{
    transport_.write(Varint(value).bytes());
}

MessageHeader ThriftCompactProtocol::readMessageBegin()
{
    if (readByte() != protocolId)
        throw ThriftError("not the compact protocol");
    const Byte typeAndVersion = readByte();
    if (typeAndVersion % (1 << versionBits) != protocolVersion)
        throw ThriftError("unknown version");

    MessageHeader header;
    header.type = typeAndVersion >> versionBits;
    header.sequenceId = static_cast<std::uint32_t>(readVarint());
    header.name = readString();
    return header;
}

FieldHeader ThriftCompactProtocol::readFieldBegin()
{
    const Byte byte = readByte();
    const ThriftType type = typeOf(lowNibble(byte));
    if (type == ThriftType::Stop)
        return {};
    if (type == ThriftType::Bool)
        pendingBoolValue_ = lowNibble(byte) == trueCode;

    const Byte delta = highNibble(byte);
    lastFieldId_ = delta == 0 ? readI16() : static_cast<std::int16_t>(lastFieldId_ + delta);
    return {type, lastFieldId_};
}

MapHeader ThriftCompactProtocol::readMapBegin()
{
    const std::size_t size = readSize();
    const Byte types = size == 0 ? 0 : readByte();
    return {typeOf(highNibble(types)), typeOf(lowNibble(types)), size};
}

ListHeader ThriftCompactProtocol::readListBegin()
{
    const Byte byte = readByte();
    const std::size_t shortSize = highNibble(byte);
    return {typeOf(lowNibble(byte)), shortSize == longListMark ? readSize() : shortSize};
}

bool ThriftCompactProtocol::readBool()
{
    // Cleared on reading, so that the next Bool, perhaps an element of a list, is not given the
    // value of this field.
    const auto pending = std::exchange(pendingBoolValue_, std::nullopt);
    return pending ? *pending : readByte() == trueCode;
}

std::int64_t ThriftCompactProtocol::readI64()
{
    const std::uint64_t zigzag = readVarint();
    // Undoes writeI64: 4 gives 2, and 5 gives ~2 = -3.
    return static_cast<std::int64_t>(zigzag % 2 == 0 ? zigzag / 2 : ~(zigzag / 2));
}

double ThriftCompactProtocol::readDouble()
{
    return loadUnaligned<double>(transport_.readAll(sizeof(double)).data());
}

std::uint64_t ThriftCompactProtocol::readVarint()
{
    const auto value = readUleb128([this] { return readByte(); });
    if (!value)
        throw ThriftError("number too long");
    return *value;
}

void ThriftCompactProtocol::claimMemory(std::size_t bytes)
{
    // Compared before the subtraction, which could otherwise wrap to a huge budget. Claims add up
    // and are not given back.
    if (bytes > memoryLeft_)
        throw ThriftError("more memory than the structure's bytes can need");
    memoryLeft_ -= bytes;
}

std::size_t ThriftCompactProtocol::readSize()
{
    const std::uint64_t size = readVarint();
    if (size > std::numeric_limits<std::int32_t>::max())
        throw ThriftError("impossible size");
    return size;
}

void thriftSkip(ThriftCompactProtocol& protocol, ThriftType type, std::size_t depth)
{
    checkDepth(depth);
    switch (type) {
    case ThriftType::Bool:
        // Needed even for a field, whose value takes no further byte: it clears pendingBoolValue_,
        // which would otherwise go to a later Bool.
        protocol.readBool();
        return;
    case ThriftType::I8:
        protocol.readByte();
        return;
    case ThriftType::I16:
    case ThriftType::I32:
    case ThriftType::I64:
        protocol.readI64();
        return;
    case ThriftType::Double:
        protocol.readDouble();
        return;
    case ThriftType::String:
        protocol.readBinary();
        return;
    case ThriftType::List:
    case ThriftType::Set:
        // The elements of a list at depth 0 are checked with depth 1, and so on inwards until
        // maxThriftDepth ends the skipping with an error.
        return skipList(protocol, depth + 1);
    case ThriftType::Map:
        return skipMap(protocol, depth + 1);
    case ThriftType::Struct:
        return skipStruct(protocol, depth + 1);
    case ThriftType::Stop:
        // Such elements take no bytes, so a few bytes of damage could keep us busy with billions of them.
        throw ThriftError("elements without a type");
    }
}

} // namespace parquet
