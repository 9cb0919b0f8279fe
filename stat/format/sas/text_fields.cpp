/*
 * Encodes a text, cuts it when it is too wide for its variable and pads it to the fixed size of
 * its field. writeStringValue lets the encoder write straight into the row where there is room;
 * otherwise the bytes pass through scratch_, which a later encoding may overwrite.
 */
#include "stat/format/sas/text_fields.h"

#include "common/text/utf.h"

#include <algorithm>

namespace sas {

std::string_view TextEncoder::encode(Utf16View text)
{
    return encoding_ == Encoding::Utf8 ? utf16ToUtf8(text, scratch_, LoneSurrogate::Replace) : encodeLatin1(text);
}

// The check assumes the worst case, so the encoding cannot outgrow `room`. The caller learns which
// way was taken from where the result starts.
std::string_view TextEncoder::encodeInto(Utf16View text, char* room, std::size_t roomBytes)
{
    if (encoding_ == Encoding::Utf8 && utf8Capacity(text.size()) <= roomBytes)
        return {room, utf16ToUtf8(text, room, LoneSurrogate::Replace)};
    return encode(text);
}

std::string_view TextEncoder::cut(std::string_view encoded, std::size_t maxBytes) const
{
    // Two characters of two bytes each, cut to 3 bytes, keep only 2 in UTF-8; in Latin-1 every
    // byte is a character.
    return encoding_ == Encoding::Utf8 ? cutUtf8(encoded, maxBytes) : encoded.substr(0, maxBytes);
}

std::string_view TextEncoder::encodeLatin1(Utf16View text)
{
    constexpr char16_t lastLatin1 = 0xFF;
    if (scratch_.size() < text.size())
        scratch_.resize(text.size());
    char* bytes = scratch_.data();
    // Each UTF-16 unit gives one byte, so a surrogate pair becomes two question marks.
    for (std::size_t i = 0; i < text.size(); ++i)
        bytes[i] = text[i] > lastLatin1 ? '?' : static_cast<char>(text[i]);
    return {bytes, text.size()};
}

TextFields::TextFields(Encoding encoding, char padding, TooWideHandler onTooWide)
    : encoder_(encoding), padding_(padding), onTooWide_(std::move(onTooWide))
{
}

Status TextFields::writeStringValue(char* field, char* roomEnd, const Variable& variable, Utf16View text)
{
    std::string_view bytes = encoder_.encodeInto(text, field, static_cast<std::size_t>(roomEnd - field));
    if (bytes.size() > variable.width) [[unlikely]] {
        if (failed(onTooWide_(variable, text, bytes.size())))
            return Status::Failed;
        bytes = encoder_.cut(bytes, variable.width);
    }
    // Text encoded in place is already where it belongs, even after a cut, which only shortens the
    // view.
    char* const end = bytes.data() == field ? field + bytes.size() : std::copy(bytes.begin(), bytes.end(), field);
    std::fill(end, field + variable.storageWidth(), padding_);
    return Status::Ok;
}

} // namespace sas
