#include "common/markup/tokenizer_error.h"

#include <array>

QString tokenizerErrorText(ParseCode code)
{
    static constexpr std::array texts = {
        "No error",
        "Warning: Unmatched end tag",
        "Warning: No XML/JSON tag found",
        "Error: No XML/JSON data",
        "Error: Unmatched end tag",
        "Error: Unexpected end tag",
        "Error: Unmatched clear tag end",
        "Error: File not found",
        "Error: First Tag not found",
        "Error: Unknown character entity",
        "Error: Character code above 255 is forbidden in MultiByte char mode.",
        "Error: Invalid char in tag name",
        "Error: Invalid char in end tag name",
        "Error: Invalid char at tag end",
        "Error: Invalid char at PI end",
        "Error: Attribute with No Equal Sign",
        "Error: Quote or DoubleQuote expected",
        "Error: Unable to convert between WideChar and MultiByte chars",
        "Error: DOM Max Memory Reached",
        "Error: Memory Allocation error",
        "Error: read stream data",
        "Error: Unable to open file for writing",
        "Error: Cannot write into file",
        "Error: colon (:) character expected",
        "Error: invalid character inside number",
        "Error: 'true' string expected",
        "Error: 'false' string expected",
        "Error: 'null' string expected",
        "Warning: Base64-string length is not a multiple of 4",
        "Error: Base64-string contains an illegal character",
        "Warning: Base64-string is truncated",
        "Error: Base64 decode output buffer is too small",
        "Error: comma (,) character expected",
        "Error: closing bracket (]) character expected",
        "Error: closing brace (}) character expected",
    };
    const auto index = static_cast<std::size_t>(code);
    return QString::fromLatin1(index < texts.size() ? texts[index] : "Unknown error");
}
