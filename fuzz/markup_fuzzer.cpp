#include "common/markup/json_tokenizer.h"
#include "common/markup/subtree_builder.h"
#include "common/markup/xml_tokenizer.h"
#include "support.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>

namespace {

/// The bytes of the input, in reads of a chosen size.
class ChunkedInput final : public TokenizerInput {
public:
    ChunkedInput(std::string_view bytes, std::size_t bytesPerRead) : bytes_(bytes), bytesPerRead_(bytesPerRead) {}

    std::int64_t read(void* buffer, std::size_t maxBytes) override
    {
        const std::size_t count =
            bytes_.substr(position_).copy(static_cast<char*>(buffer), std::min(maxBytes, bytesPerRead_));
        position_ += count;
        return static_cast<std::int64_t>(count);
    }

private:
    std::string_view bytes_;
    std::size_t bytesPerRead_;
    std::size_t position_ = 0;
};

enum class Mode { Xml, Html, Json };

/// `loose`: HTML with the options that let junk in tags pass.
std::unique_ptr<XMLJSONTokenizer> tokenizerFor(Mode mode, TokenizerInput& input, bool loose)
{
    // A small buffer makes tokens cross its boundary often.
    constexpr std::size_t capacity = 256;
    if (mode == Mode::Json)
        return std::make_unique<JSONTokenizer>(&input, capacity);
    auto xml = std::make_unique<XMLTokenizer>(&input, capacity);
    xml->setHtmlMode(mode == Mode::Html);
    xml->ignoreUnknownEntities = xml->ignoreEmptyTag = xml->ignoreInvalidCharInTagName = loose;
    return xml;
}

/// Every token with its text and attributes and the junk that it passed over, and the code it ended with.
std::u16string tokenStream(Mode mode, bool loose, std::string_view bytes, std::size_t bytesPerRead)
{
    ChunkedInput input(bytes, bytesPerRead);
    const auto tokenizer = tokenizerFor(mode, input, loose);
    auto* const xml = dynamic_cast<XMLTokenizer*>(tokenizer.get());
    std::u16string stream;
    for (TokenCode token = tokenizer->nextToken(); token < TokenCodeEndOfData; token = tokenizer->nextToken()) {
        stream += static_cast<char16_t>(u'0' + token);
        stream += tokenizer->tokenText();
        for (const TokenAttribute& attribute : tokenizer->attributes())
            (((stream += u'@') += attribute.name) += u'=') += attribute.value;
        if (const std::optional<TokenizerError> junk = xml ? xml->takeSkippedJunk() : std::nullopt)
            stream += QString("!%1:%2").arg(junk->line).arg(junk->column).toStdU16String();
        stream += u'\n';
    }
    stream += static_cast<char16_t>(u'0' + static_cast<int>(tokenizer->errorCode()));
    return stream;
}

/// Builds trees until the data ends, under a memory limit.
void buildAll(Mode mode, bool loose, std::string_view bytes)
{
    ChunkedInput input(bytes, 1 << 12);
    const auto tokenizer = tokenizerFor(mode, input, loose);
    SubtreeBuilder builder;
    builder.setOptionValue(1 << 20);
    if (mode == Mode::Json) {
        builder.readJSONEntry(*tokenizer);
        return;
    }
    for (int element = 0; element < 1000 && tokenizer->lastToken() < TokenCodeEndOfData; ++element)
        builder.readXMLElement(*tokenizer);
}

} // namespace

/// The first byte chooses XML, HTML or JSON, and for HTML whether the options that let junk pass are on. The token
/// stream must not depend on how the input is cut into reads.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto mode = static_cast<Mode>(data[0] % 3);
    const bool loose = data[0] / 3 % 2 == 1;
    const std::string_view bytes = asText(data + 1, size - 1);
    if (tokenStream(mode, loose, bytes, TokenizerInput::minReadBytes) != tokenStream(mode, loose, bytes, 1 << 16))
        std::abort();
    buildAll(mode, loose, bytes);
    return 0;
}
