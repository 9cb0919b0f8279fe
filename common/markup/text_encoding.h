#pragma once

#include <QString>

#include <optional>
#include <string_view>

/// The encodings that a tokenizer converts itself.
enum class InputEncoding { Utf8, Utf16, Utf16BigEndian, Utf32, Utf32BigEndian, SystemCodePage };

/// The name under which iconv knows the encoding.
QString encodingName(InputEncoding encoding);

/// Takes a byte-order mark off the front of `bytes` and answers the encoding that it stands for.
std::optional<InputEncoding> skipByteOrderMark(std::string_view& bytes);

/// guessTextEncoding's answer for 8-bit text that is not UTF-8, and for text too short to tell.
inline constexpr QStringView systemEncodingGuess = u"System";
/// Its answer for a document that declares UTF-8 and is something else.
inline constexpr QStringView contradictoryEncodingGuess = u"ERROR";

/// The name of the encoding of an XML document that starts with `bytes`, from their look and from its declaration.
QString guessTextEncoding(std::string_view bytes);

/// Nothing when the document is in an encoding that a tokenizer does not convert.
std::optional<InputEncoding> xmlEncodingCode(std::string_view bytes);
std::optional<InputEncoding> jsonEncodingCode(std::string_view bytes);
