#include "excel_read/format/part_reader.h"

#include <array>

namespace excel_read {

PartReader::PartReader(PackageInput& package, std::size_t bufferBytes)
    : package_(package), tokenizer_(&package, bufferBytes)
{
    tokenizer_.setOptionFlag(false);
    tokenizer_.setInputEncoding(InputEncoding::Utf8);
    tokenizer_.discardNameSpaces = true;
}

Status PartReader::open(const QString& name)
{
    tokenizer_.reset();
    openNames_.clear();
    damaged_ = failed(package_.openEntry(name));
    return okIf(!damaged_);
}

Status PartReader::finish()
{
    std::array<char, 0x4000> rest;
    for (std::int64_t count = 1; count > 0 && !damaged_;) {
        count = package_.read(rest.data(), rest.size());
        damaged_ = count < 0;
    }
    return okIf(!damaged_);
}

Status PartReader::descend(std::initializer_list<std::u16string_view> path)
{
    for (const std::u16string_view name : path) {
        const Depth parent = depth();
        do {
            if (!nextChild(parent))
                return Status::Failed;
        } while (!is(name));
    }
    return Status::Ok;
}

QStringView PartReader::attribute(std::u16string_view name) const
{
    return markup::trimBlanks(tokenizer_.attributeValue(name).value_or(u""));
}

void PartReader::appendText(std::u16string& text)
{
    for (const Depth element = depth(); !damaged_ && depth() >= element;) {
        const TokenCode token = advance();
        if (token == TokenCodeText || (token == TokenCodeClear && tokenizer_.clearMarkers().opening == u"<![CDATA["))
            text += tokenizer_.tokenText();
    }
}

} // namespace excel_read
