#pragma once

#include "common/markup/characters.h"
#include "common/markup/xml_tokenizer.h"
#include "excel_read/format/package_input.h"

#include <array>
#include <string>
#include <vector>

namespace excel_read {

/// The open entry of a package, whose first bytes can be looked at before a tokenizer reads them.
class PeekableEntry final : public TokenizerInput {
public:
    explicit PeekableEntry(PackageInput& package) : package_(package) {}

    /// Reads the first few bytes of the entry just opened; they are read again after that.
    std::string_view peek();
    std::int64_t read(void* buffer, std::size_t maxBytes) override;

private:
    PackageInput& package_;
    std::array<char, 4> head_{};
    std::size_t headLength_ = 0;
    std::size_t headRead_ = 0;
    bool failed_ = false;
};

/// Walks the XML parts of a package element by element, without building trees. Names lose their prefix and are
/// matched without case. Parts may be UTF-8 or UTF-16 of either byte order. A part that cannot be read on looks as
/// though all its elements had ended: ask isDamaged.
class PartReader {
public:
    /// How many elements are open; it identifies the innermost one for as long as that lasts.
    using Depth = std::size_t;

    explicit PartReader(PackageInput& package, std::size_t bufferBytes = XMLTokenizer::defaultCapacity);

    bool hasPart(const QString& name) const { return package_.hasEntry(name); }
    Status open(const QString& name);
    /// Reads what is left of the part, since its checksum is only tested at its end.
    Status finish();
    /// Ill-formed, cut short or unreadable, as far as it has been read.
    bool isDamaged() const { return damaged_; }

    Depth depth() const { return openNames_.size(); }

    /// Moves to the start tag of the next child of an open element, past whatever is left of the child before.
    /// False once that element has ended.
    bool nextChild(Depth parent)
    {
        while (!damaged_ && depth() >= parent) {
            const TokenCode token = advance();
            if (token == TokenCodeStart && depth() == parent + 1)
                return true;
            if (token == TokenCodeEndOfData)
                break;
        }
        return false;
    }

    /// Calls `visit` at the start tag of each child of the innermost open element.
    template <typename Visit>
    void forEachChild(Visit visit)
    {
        for (const Depth parent = depth(); nextChild(parent);)
            visit();
    }

    /// Moves to the first child of that name, then to its child of the next name, and so on.
    Status descend(std::initializer_list<std::u16string_view> path);

    // About the start tag just read. Views last until the reader moves.
    bool is(std::u16string_view name) const { return markup::isSameName(tokenizer_.tokenText(), name); }
    std::span<const TokenAttribute> attributes() const { return tokenizer_.attributes(); }
    /// Without blanks at its ends; empty when there is none.
    QStringView attribute(std::u16string_view name) const;

    /// Appends the text of the element just started, and reads on to its end.
    void appendText(std::u16string& text);

private:
    /// Enough of a name to notice an end tag that belongs to another element.
    static std::uint32_t fingerprint(std::u16string_view name)
    {
        std::uint32_t value = 0;
        for (const char16_t unit : name)
            value = value * 31 + (unit | (u'a' - u'A'));
        return value;
    }

    TokenCode advance()
    {
        const TokenCode token = tokenizer_.nextToken();
        if (token == TokenCodeStart)
            openNames_.push_back(fingerprint(tokenizer_.tokenText()));
        else if (token == TokenCodeEnd && depth() > 0 && openNames_.back() == fingerprint(tokenizer_.tokenText()))
            openNames_.pop_back();
        else if (token == TokenCodeEnd || token == TokenCodeError || tokenizer_.isCutShort())
            damaged_ = true;
        return token;
    }

    PackageInput& package_;
    PeekableEntry entry_;
    XMLTokenizer tokenizer_;
    std::vector<std::uint32_t> openNames_;
    bool damaged_ = false;
};

/// The number that `text` starts with, or `fallback`. It takes digits only, and saturates far above every valid index.
inline qint64 wholeNumberOf(QStringView text, qint64 fallback)
{
    constexpr qint64 limit = qint64{1} << 40;
    qint64 number = 0;
    qsizetype length = 0;
    for (; length < text.size() && text[length] >= u'0' && text[length] <= u'9'; ++length)
        number = std::min(number * 10 + (text[length].unicode() - u'0'), limit);
    return length > 0 ? number : fallback;
}

} // namespace excel_read
