/*
 * Streams one entry of a package at a time through an XML tokenizer and keeps a stack of the open
 * elements, so that callers can walk a part by depth. Opening a part peeks at its first bytes to
 * choose the encoding, and the tokenizer then gets those same bytes again from the entry object.
 * Failed reads and mismatched end tags set one flag that ends the walking loops, so a caller must
 * ask for it to tell damage from a normal end.
 */
#include "excel_read/format/part_reader.h"

#include "common/zip/package_xml.h"

#include <cstring>

namespace excel_read {

namespace {

InputEncoding tokenizerEncoding(PartEncoding encoding)
{
    switch (encoding) {
    case PartEncoding::Utf16LittleEndian:
        return InputEncoding::Utf16;
    case PartEncoding::Utf16BigEndian:
        return InputEncoding::Utf16BigEndian;
    case PartEncoding::Utf8:
        break;
    }
    return InputEncoding::Utf8;
}

} // namespace

std::string_view PeekableEntry::peek()
{
    headLength_ = 0;
    headRead_ = 0;
    failed_ = false;
    // A read may give fewer bytes than asked for, so this goes on until the head is full or the
    // entry ends or fails.
    while (headLength_ < head_.size()) {
        const std::int64_t count = package_.read(head_.data() + headLength_, head_.size() - headLength_);
        failed_ = count < 0;
        if (count <= 0)
            break;
        headLength_ += static_cast<std::size_t>(count);
    }
    return {head_.data(), headLength_};
}

std::int64_t PeekableEntry::read(void* buffer, std::size_t maxBytes)
{
    // The peeked bytes go out first; a failure met while peeking is reported only after them.
    if (headRead_ == headLength_)
        return failed_ ? -1 : package_.read(buffer, maxBytes);
    const std::size_t count = std::min(maxBytes, headLength_ - headRead_);
    std::memcpy(buffer, head_.data() + headRead_, count);
    headRead_ += count;
    return static_cast<std::int64_t>(count);
}

PartReader::PartReader(PackageInput& package, std::size_t bufferBytes)
    : package_(package), entry_(package), tokenizer_(&entry_, bufferBytes)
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
    // The peek needs the entry open, and the encoding has to be set before the first token is
    // read.
    if (!damaged_)
        tokenizer_.setInputEncoding(tokenizerEncoding(partEncodingOf(entry_.peek())));
    return okIf(!damaged_);
}

Status PartReader::finish()
{
    std::array<char, 0x4000> rest;
    for (std::int64_t count = 1; count > 0 && !damaged_;) {
        count = entry_.read(rest.data(), rest.size());
        damaged_ = count < 0;
    }
    return okIf(!damaged_);
}

Status PartReader::descend(std::initializer_list<std::u16string_view> path)
{
    for (const std::u16string_view name : path) {
        // Taken anew for each name, so that the search stays among the children of the element
        // found last.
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
    // The element's own end tag takes the depth below this value and ends the loop. Text of nested
    // elements is appended too.
    for (const Depth element = depth(); !damaged_ && depth() >= element;) {
        const TokenCode token = advance();
        if (token == TokenCodeText || (token == TokenCodeClear && tokenizer_.clearMarkers().opening == u"<![CDATA["))
            text += tokenizer_.tokenText();
    }
}

} // namespace excel_read
