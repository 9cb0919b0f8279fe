#pragma once

#include "parquet/format/thrift_compact_protocol.h"

#include <bitset>
#include <vector>

// Reading and writing of a structure, both derived from the one list of its fields:
//
//     static void fields(auto& self, auto&& field) { field(1, self.name); field(4, self.size); }
//
// A member's type gives its type on the wire. A std::optional member is an optional field; any other is required.

namespace parquet {

/// How values of type T are read and written. The general case is a structure.
template <typename T>
struct ThriftValue;

template <typename T>
void thriftRead(ThriftCompactProtocol& protocol, T& value)
{
    ThriftValue<T>::read(protocol, value);
}

template <typename T>
void thriftWrite(ThriftCompactProtocol& protocol, const T& value)
{
    ThriftValue<T>::write(protocol, value);
}

template <typename T, ThriftType wireType, auto readOperation, auto writeOperation>
struct ThriftScalar {
    static constexpr ThriftType type = wireType;
    static void read(ThriftCompactProtocol& protocol, T& value) { value = (protocol.*readOperation)(); }
    static void write(ThriftCompactProtocol& protocol, const T& value) { (protocol.*writeOperation)(value); }
};

template <>
struct ThriftValue<bool>
    : ThriftScalar<bool, ThriftType::Bool, &ThriftCompactProtocol::readBool, &ThriftCompactProtocol::writeBool> {
};

template <>
struct ThriftValue<std::int32_t>
    : ThriftScalar<std::int32_t, ThriftType::I32, &ThriftCompactProtocol::readI32, &ThriftCompactProtocol::writeI32> {
};

template <>
struct ThriftValue<std::int64_t>
    : ThriftScalar<std::int64_t, ThriftType::I64, &ThriftCompactProtocol::readI64, &ThriftCompactProtocol::writeI64> {
};

template <>
struct ThriftValue<std::string> {
    static constexpr ThriftType type = ThriftType::String;

    static void read(ThriftCompactProtocol& protocol, std::string& value)
    {
        const Bytes bytes = protocol.readBinary();
        protocol.claimMemory(bytes.size());
        value.assign(charsOf(bytes));
    }

    static void write(ThriftCompactProtocol& protocol, const std::string& value) { protocol.writeString(value); }
};

/// An enumeration may come back with a number that none of its enumerators has.
template <typename Enum>
requires std::is_enum_v<Enum>
struct ThriftValue<Enum> {
    static constexpr ThriftType type = ThriftType::I32;
    static void read(ThriftCompactProtocol& protocol, Enum& value) { value = static_cast<Enum>(protocol.readI32()); }
    static void write(ThriftCompactProtocol& protocol, Enum value) { protocol.writeI32(static_cast<int>(value)); }
};

template <typename T>
struct ThriftValue<std::vector<T>> {
    static constexpr ThriftType type = ThriftType::List;

    /// Grows with the elements that are really there, whatever size the header claims, and claims the memory of
    /// each growth from the protocol.
    static void read(ThriftCompactProtocol& protocol, std::vector<T>& list)
    {
        for (std::size_t left = protocol.readListBegin().size; left > 0; --left) {
            if (list.size() == list.capacity())
                grow(protocol, list, left);
            thriftRead(protocol, list.emplace_back());
        }
    }

    static void write(ThriftCompactProtocol& protocol, const std::vector<T>& list)
    {
        protocol.writeListBegin({ThriftValue<T>::type, list.size()});
        for (const T& element : list)
            thriftWrite(protocol, element);
    }

private:
    /// Doubles the capacity, but not beyond the `left` elements that are still to come.
    static void grow(ThriftCompactProtocol& protocol, std::vector<T>& list, std::size_t left)
    {
        constexpr std::size_t firstCapacity = 4;
        const std::size_t capacity = std::min(std::max(2 * list.capacity(), firstCapacity), list.size() + left);
        protocol.claimMemory((capacity - list.capacity()) * sizeof(T));
        list.reserve(capacity);
    }
};

/// How a member of type T stands in its structure.
template <typename T>
struct ThriftField {
    using Value = T;
    static constexpr bool required = true;
    static T& toRead(T& member) { return member; }
    static const T* toWrite(const T& member) { return &member; }
};

template <typename T>
struct ThriftField<std::optional<T>> {
    using Value = T;
    static constexpr bool required = false;
    static T& toRead(std::optional<T>& member) { return member ? *member : member.emplace(); }
    static const T* toWrite(const std::optional<T>& member) { return member ? &*member : nullptr; }
};

template <typename Struct>
struct ThriftValue {
    static constexpr ThriftType type = ThriftType::Struct;

    /// Skips fields that the structure does not list, and those that come with another type.
    static void read(ThriftCompactProtocol& protocol, Struct& structure)
    {
        FieldSet present;
        protocol.readStructBegin();
        for (FieldHeader field = protocol.readFieldBegin(); field.type != ThriftType::Stop;
             field = protocol.readFieldBegin()) {
            if (readIfListed(protocol, field, structure))
                present.set(field.id);
            else
                thriftSkip(protocol, field.type);
        }
        protocol.readStructEnd();
        checkRequired(structure, present);
    }

    static void write(ThriftCompactProtocol& protocol, const Struct& structure)
    {
        protocol.writeStructBegin();
        Struct::fields(structure, [&]<typename T>(std::int16_t id, const T& member) {
            if (const auto* value = ThriftField<T>::toWrite(member)) {
                protocol.writeFieldBegin({wireTypeOf<T>, id});
                thriftWrite(protocol, *value);
            }
        });
        protocol.writeFieldStop();
        protocol.writeStructEnd();
    }

private:
    static constexpr std::size_t fieldIdLimit = 32;
    using FieldSet = std::bitset<fieldIdLimit>;

    template <typename T>
    static constexpr ThriftType wireTypeOf = ThriftValue<typename ThriftField<T>::Value>::type;

    static bool readIfListed(ThriftCompactProtocol& protocol, FieldHeader field, Struct& structure)
    {
        bool listed = false;
        Struct::fields(structure, [&]<typename T>(std::int16_t id, T& member) {
            if (id == field.id && wireTypeOf<T> == field.type) {
                thriftRead(protocol, ThriftField<T>::toRead(member));
                listed = true;
            }
        });
        return listed;
    }

    static void checkRequired(const Struct& structure, const FieldSet& present)
    {
        Struct::fields(structure, [&]<typename T>(std::int16_t id, const T&) {
            if (ThriftField<T>::required && !present.test(id))
                throw ThriftError("a required field is missing");
        });
    }
};

} // namespace parquet
