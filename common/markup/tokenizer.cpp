#include "common/markup/tokenizer.h"

#include "common/markup/characters.h"

using namespace markup;

XMLJSONTokenizer::XMLJSONTokenizer(TokenizerInput* input, std::size_t capacity, EncodingAdapter::Detector detector)
    : source_(input, detector), buffer_(capacity)
{
    cursor_ = buffer_.begin();
}

Status XMLJSONTokenizer::setCapacity(std::size_t bytes)
{
    if (lastToken_ != TokenCodeNone)
        return Status::Failed;
    buffer_.setCapacity(bytes);
    reset();
    return Status::Ok;
}

void XMLJSONTokenizer::reset()
{
    source_.reset();
    buffer_.reset();
    cursor_ = buffer_.begin();
    text_ = {};
    attributes_.clear();
    unkept_ = {};
    textGoesOn_ = false;
    pendingEnd_ = false;
    lastToken_ = TokenCodeNone;
    errorCode_ = ParseCode::Ok;
    openElements_ = 0;
}

void XMLJSONTokenizer::freeBuffers()
{
    buffer_.release();
    climbStack_ = {};
    reset();
}

XMLJSONTokenizer::Skipped XMLJSONTokenizer::skipChar()
{
    if (cursor_ == buffer_.end() && !buffer_.isComplete()) {
        tokenStart_ = cursor_;
        if (failed(restartToken()))
            lastToken_ = TokenCodeError;
    }
    if (cursor_ == buffer_.end() && source_.outcome() != ParseCode::Ok)
        lastToken_ = fail(source_.outcome());
    if (lastToken_ == TokenCodeError)
        return Skipped::Failed;

    lastToken_ = TokenCodeEnd;
    openElements_ = 0;
    if (cursor_ == buffer_.end())
        return Skipped::EndOfInput;
    ++cursor_;
    return Skipped::Character;
}

std::optional<std::u16string_view> XMLJSONTokenizer::attributeValue(std::u16string_view name) const
{
    for (const TokenAttribute& attribute : attributes_) {
        if (isSameName(attribute.name, name))
            return attribute.value;
    }
    return std::nullopt;
}

TokenCode XMLJSONTokenizer::fail(ParseCode code)
{
    errorCode_ = code;
    return TokenCodeError;
}

Status XMLJSONTokenizer::restartToken()
{
    errorCode_ = ParseCode::Ok;
    pendingEnd_ = false;
    const auto [unkeptStart, unkeptEnd] = std::exchange(unkept_, {});
    if (unkeptStart > tokenStart_ && unkeptEnd - unkeptStart >= minDroppedUnits)
        buffer_.drop(unkeptStart, unkeptEnd);
    try {
        buffer_.refill(tokenStart_, source_);
    } catch (const std::bad_alloc&) {
        cursor_ = buffer_.end();
        fail(ParseCode::OutOfMemory);
        return Status::Failed;
    }
    cursor_ = buffer_.begin();
    return Status::Ok;
}

/// Where the input has failed, the end of the buffer is not the end of the document: only tokens that are complete
/// without what was lost still count.
TokenCode XMLJSONTokenizer::checkAgainstInputFailure(TokenCode token)
{
    const bool dependsOnTheRest = token >= TokenCodeEndOfData || (token == TokenCodeText && cursor_ == buffer_.end());
    return dependsOnTheRest && source_.outcome() != ParseCode::Ok ? fail(source_.outcome()) : token;
}
