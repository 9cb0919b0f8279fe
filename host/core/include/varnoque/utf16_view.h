#pragma once

#include <QString>

#include <cstddef>
#include <cstring>
#include <string_view>

using Byte = unsigned char;

/// UTF-16 text that may start at an odd address, as the text of a string cell does. It owns nothing.
/// A null view stands for the missing value, which is not the empty text.
class Utf16View {
public:
    constexpr Utf16View() = default;
    constexpr Utf16View(const Byte* bytes, std::size_t units) : bytes_(bytes), size_(units) {}
    Utf16View(const char16_t* text, std::size_t units) : Utf16View(reinterpret_cast<const Byte*>(text), units) {}
    Utf16View(std::u16string_view text) : Utf16View(text.data(), text.size()) {}
    /// Never null: a null QString counts as the empty text.
    Utf16View(const QString& text) : Utf16View(reinterpret_cast<const Byte*>(text.constData()), text.size()) {}

    bool isNull() const { return bytes_ == nullptr; }
    bool empty() const { return size_ == 0; }
    /// In code units.
    std::size_t size() const { return size_; }
    std::size_t sizeInBytes() const { return size_ * sizeof(char16_t); }
    const Byte* bytes() const { return bytes_; }

    char16_t operator[](std::size_t index) const
    {
        char16_t unit;
        std::memcpy(&unit, bytes_ + index * sizeof unit, sizeof unit);
        return unit;
    }

    Utf16View first(std::size_t units) const { return {bytes_, units}; }
    Utf16View from(std::size_t index) const { return {bytes_ + index * sizeof(char16_t), size_ - index}; }

    void copyTo(void* destination) const
    {
        if (!empty())
            std::memcpy(destination, bytes_, sizeInBytes());
    }

    /// Null for a null view.
    QString toQString() const
    {
        if (isNull())
            return {};
        QString text(static_cast<qsizetype>(size_), Qt::Uninitialized);
        copyTo(text.data());
        return text;
    }

    /// Compares code units only, so a null view equals the empty text.
    friend bool operator==(Utf16View a, Utf16View b)
    {
        return a.size_ == b.size_ && (a.empty() || std::memcmp(a.bytes_, b.bytes_, a.sizeInBytes()) == 0);
    }

private:
    const Byte* bytes_ = nullptr;
    std::size_t size_ = 0;
};
