#pragma once

#include "common/markup/tokenizer.h"
#include "common/markup/tokenizer_error.h"

#include <optional>

/// Reads XML, and in HTML mode the looser markup of web pages. It does not check that end tags match.
class XMLTokenizer final : public XMLJSONTokenizer {
public:
    explicit XMLTokenizer(TokenizerInput* input, std::size_t capacity = defaultCapacity);

    void reset() override;

    std::int64_t column() override { return position().column; }

    /// A reference to an entity that is not built in stays text.
    bool ignoreUnknownEntities = false;
    /// A '<' that cannot start a tag, as in "a < b", is text.
    bool ignoreEmptyTag = false;
    /// Names of tags and attributes lose their prefix.
    bool discardNameSpaces = false;
    /// Punctuation becomes part of a name.
    bool ignoreInvalidCharInTagName = false;
    /// Refuses what XML forbids but a forgiving reader lets pass: a '<' in an attribute's value, attributes that no
    /// blank sets apart, an instruction's target without a blank after it, a reference other than the five of XML in
    /// their own case, and a character reference to no character that XML allows.
    bool strict = false;

    /// Where junk inside a tag was passed over since the last call, as HTML mode does with
    /// ignoreInvalidCharInTagName: the first place, with the error that it would otherwise have been.
    std::optional<TokenizerError> takeSkippedJunk();

private:
    /// Shorter runs of blanks at the end of the buffer are kept whole, so that ordinary documents give whole texts.
    static constexpr std::ptrdiff_t minBlankPieceUnits = 4096;

    TokenCode readToken() override;
    TokenCode readXmlToken();
    /// Also drops what HTML passes over, closes void elements and reads the text of style sheets whole.
    TokenCode readHtmlToken();
    bool isDroppedInHtml(TokenCode token) const;
    void noteSkippedJunk();
    bool skipsJunkInTags() const;
    void skipJunk(ParseCode code);

    TokenCode scanToken();
    TokenCode scanText();
    TokenCode scanRawText(std::u16string_view endTag);
    TokenCode scanBlankPiece();
    TokenCode scanStartTag();
    TokenCode scanEndTag();
    TokenCode scanProcessingInstruction();
    const ClearMarkers* findClearMarkers() const;
    TokenCode scanClearSection(ClearMarkers markers);
    const char16_t* findClosing(const ClearMarkers& markers);

    ParseCode scanName(std::u16string_view& name);
    ParseCode scanNameAndAttributes();
    /// Values without quotes are HTML, and only in tags, not in instructions.
    ParseCode scanAttributes(bool inTag);
    ParseCode scanAttribute(TokenAttribute& attribute, bool inTag);
    ParseCode scanUnquotedValue(std::u16string_view& value);
    ParseCode scanCharacters(char16_t stop, std::u16string_view& text);
    ParseCode decodeCharacters(const char16_t* start, char16_t stop, std::u16string_view& text);
    bool endsCharacters(const char16_t* place, char16_t stop) const;
    ParseCode decodeReference(char16_t*& out);
    ParseCode decodeCharacterReference(char16_t*& out);

    /// Whether the instruction being read holds text rather than attributes. Unlike the other fields of a token, this
    /// one lasts through the refills of the buffer, since the text it speaks of may be dropped by them.
    bool instructionIsText_ = false;
    /// Where the next token is the content of an element that holds no markup, the start of its end tag. Set once its
    /// start tag is read.
    const std::u16string_view* rawTextEnd_ = nullptr;
    /// Of the current token: the first junk that it passed over in a tag, and what the junk would have failed with.
    const char16_t* junk_ = nullptr;
    ParseCode junkCode_ = ParseCode::Ok;
    std::optional<TokenizerError> skippedJunk_;
};
