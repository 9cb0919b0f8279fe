#pragma once

#include "stat/format/sas/variable.h"

#include <varnoque/status.h>
#include <varnoque/utf16_view.h>

#include <functional>
#include <string_view>

namespace sas {

enum class Encoding { Utf8, Latin1 };

/// Turns texts into the bytes that a SAS file holds. What Latin-1 lacks becomes '?'.
class TextEncoder {
public:
    /// Any encoding but UTF-8 is Latin-1.
    explicit TextEncoder(Encoding encoding) : encoding_(encoding) {}

    /// The result lasts until the next call.
    std::string_view encode(Utf16View text);
    /// Like encode, but into `room` when the longest encoding of the text fits its `roomBytes`.
    std::string_view encodeInto(Utf16View text, char* room, std::size_t roomBytes);
    /// The longest start of an encoded text that fits `maxBytes` and ends between two characters.
    std::string_view cut(std::string_view encoded, std::size_t maxBytes) const;
    std::string encodeAndCut(Utf16View text, std::size_t maxBytes) { return std::string(cut(encode(text), maxBytes)); }

private:
    std::string_view encodeLatin1(Utf16View text);

    Encoding encoding_;
    std::string scratch_;
};

/// Decides about a text whose `length` in bytes exceeds the width of its variable: Ok has it cut, Failed refuses it.
using TooWideHandler = std::function<Status(const Variable& variable, Utf16View text, std::size_t length)>;

/// Fills the fixed-width fields of text variables.
class TextFields {
public:
    TextFields(Encoding encoding, char padding, TooWideHandler onTooWide);

    /// Writes variable.storageWidth() bytes. The missing value is all padding, like the empty text. The text may be
    /// encoded in the room from `field` to `roomEnd` first: what it leaves beyond the field is for the caller to
    /// overwrite, as later fields and rows do.
    Status writeStringValue(char* field, char* roomEnd, const Variable& variable, Utf16View text);

private:
    TextEncoder encoder_;
    char padding_;
    TooWideHandler onTooWide_;
};

} // namespace sas
