#include "tree_write/format/syntax.h"

#include "common/text/utf.h"

#include <algorithm>
#include <charconv>

namespace tree_write {

ItemWriter Syntax::textWriter(const QString& text)
{
    return [this, utf8 = text.toStdString()](const Cell*) { out_.append(utf8); };
}

ItemWriter Syntax::verbatimWriter(const std::vector<Field>& fields)
{
    return [this, field = fields.front()](const Cell* cells) {
        constexpr SpellingRules verbatim{Spelling::Omitted, Spelling::Omitted, Spelling::Value};
        const Cell cell = cells[field.column];
        writeValue(verbatim.spellingOf(field.type, cell), field.type, cell,
                   [this](Utf16View text) { writeVerbatim(text); });
    };
}

void Syntax::writeKey(std::uint32_t key)
{
    constexpr std::size_t maxDigits = std::numeric_limits<std::uint32_t>::digits10 + 1;
    out_.append(maxDigits, [key](char* out) { return std::to_chars(out, out + maxDigits, key).ptr; });
}

void Syntax::writeFloat(double value, char decimalPoint)
{
    if (!std::isfinite(value)) {
        out_.append(std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf");
        return;
    }
    out_.append(options_.floatFormat.maxLength(), [&](char* start) {
        char* end = options_.floatFormat.write(value, start);
        if (decimalPoint != '.') {
            if (const std::size_t point = std::string_view(start, end).rfind('.'); point != std::string_view::npos)
                start[point] = decimalPoint;
        }
        return end;
    });
}

void Syntax::writeVerbatim(Utf16View text)
{
    out_.appendText(text.size(), [text](char* out) { return utf16ToUtf8(text, out); });
}

} // namespace tree_write
