#pragma once

#include "common/markup/tokenizer.h"

#include <optional>
#include <string>

/// Presents JSON as elements and texts: a member is an element named by its key, an array item an element with the
/// root name, and a scalar a text. An empty object or array holds one element without content.
class JSONTokenizer final : public XMLJSONTokenizer {
public:
    explicit JSONTokenizer(TokenizerInput* input, std::size_t capacity = defaultCapacity);

    /// The name of array items; "a" at first.
    void setRootName(std::u16string_view name) { itemName_ = name; }
    /// Makes a line feed the end of the data; skipChar then moves on to the next line.
    void setOneDocumentPerLine(bool on) { documentEnd_ = on ? u'\n' : u'\0'; }

    void reset() override;

    struct ScalarMember {
        std::u16string_view name;
        std::u16string_view value;
    };
    /// Where the next tokens are the start of a member, a value that is a number, a text, true, false or null, and
    /// the end of the member, reads the three in one step and answers the member's name and value, which last until
    /// the next token. Otherwise reads nothing: where the member holds something else, or the tokens are not read so
    /// simply, nextToken gives them one by one.
    std::optional<ScalarMember> readScalarMember();

    /// A number may hold letters and some punctuation.
    bool permissiveNumbers = false;

private:
    TokenCode readToken() override;
    void openElement();
    TokenCode closeElement();

    TokenCode scanToken();
    TokenCode scanMember();
    TokenCode scanScalar();
    bool scanPlainScalar();
    void scanString();
    void decodeString(const char16_t* start, char16_t quote);
    void decodeEscape(char16_t*& out);
    TokenCode scanWord(std::u16string_view word, ParseCode misspelt);
    TokenCode scanNumber();
    TokenCode failAfterScalar(char16_t next, ParseCode code);
    void scanNonFiniteNumber();
    void skipBlanksInDocument();
    bool endsDocument(char16_t unit) const { return unit == u'\0' || unit == documentEnd_; }
    /// Whether two values here need a comma between them: inside an object or array, or on a line that is one
    /// document. Whole documents of a stream need none.
    bool needsComma() const { return !openNames_.empty() || documentEnd_ != u'\0'; }

    std::u16string itemName_ = u"a";
    char16_t documentEnd_ = u'\0';
    NameStack openNames_;  ///< the empty name stands for an array item
    char16_t leader_ = 0;  ///< the character that began the current token
    char16_t reopens_ = 0; ///< after a comma, the bracket that it stands for
    /// Whether the last token completed a value, which only a comma or a closing bracket may follow.
    bool valueEnded_ = false;
};
