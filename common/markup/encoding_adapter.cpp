/*
 * Converts input bytes to UTF-16 piece by piece. The first read of a document gathers enough bytes
 * to settle the encoding; after that, read alternates between converting what is pending and
 * fetching more, until units come out or the input ends. Bytes that do not yet make a whole
 * character stay pending and move to the front of the buffer before the next fetch. UTF-16 input
 * bypasses the buffer while nothing is pending.
 */
#include "common/markup/encoding_adapter.h"

#include "common/markup/characters.h"
#include "common/markup/utf8_sequence.h"

using namespace markup;

namespace {

constexpr std::size_t byteBufferSize = 32 * 1024;
constexpr std::size_t probeBytes = 512;

char32_t decodeSequence(std::string_view sequence)
{
    constexpr int bitsPerContinuation = 6;
    char32_t codePoint = static_cast<Byte>(sequence.front());
    // Strips the length bits of the lead byte: for C3 A9 the mask 0x1F leaves 3, and 3 << 6 | 0x29
    // gives U+00E9. A lone byte is not masked and keeps its full value.
    if (sequence.size() > 1)
        codePoint &= 0x7F >> sequence.size();
    for (const char continuation : sequence.substr(1))
        codePoint = codePoint << bitsPerContinuation | (continuation & 0x3F);
    return codePoint;
}

/// Takes a byte that is no part of a sequence for the character of its value, which is right for Latin-1 text.
Utf8Conversion convertDamagedUtf8(std::string_view bytes, char16_t* destination, Utf8End end)
{
    char16_t* out = destination;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t length = utf8SequenceLength(bytes[at]);
        std::string_view sequence = bytes.substr(at, length);
        const bool isCut = sequence.size() < length;
        if (isCut && end == Utf8End::MoreFollows)
            break;
        // Giving up just the first byte lets the next one be examined afresh, since it may start a
        // good sequence.
        if (isCut || !isContinued(sequence))
            sequence = sequence.substr(0, 1);
        out = encodeUtf16(decodeSequence(sequence), out);
        at += sequence.size();
    }
    return {at, static_cast<std::size_t>(out - destination), true};
}

std::size_t takeUtf8(std::string_view& bytes, bool isLast, char16_t* destination, std::size_t maxUnits)
{
    // No UTF-8 byte yields more than one unit (four bytes make two), so a piece of maxUnits bytes
    // cannot overrun the destination.
    const std::string_view piece = bytes.substr(0, maxUnits);
    const Utf8End end = isLast && piece.size() == bytes.size() ? Utf8End::Final : Utf8End::MoreFollows;
    Utf8Conversion conversion = utf8ToUtf16(piece, destination, end);
    // Starts again from the head of the piece and overwrites what the first conversion wrote.
    if (conversion.hadInvalid)
        conversion = convertDamagedUtf8(piece, destination, end);
    bytes.remove_prefix(conversion.bytesRead);
    return conversion.unitsWritten;
}

std::size_t takeUtf16(std::string_view& bytes, char16_t* destination, std::size_t maxUnits)
{
    // An odd last byte is left in `bytes` until its other half arrives.
    const std::size_t units = std::min(bytes.size() / sizeof(char16_t), maxUnits);
    bytes.remove_prefix(bytes.copy(reinterpret_cast<char*>(destination), units * sizeof(char16_t)));
    return units;
}

} // namespace

void EncodingAdapter::reset()
{
    pending_ = {};
    started_ = false;
    inputEnded_ = false;
    outcome_ = ParseCode::Ok;
}

std::size_t EncodingAdapter::read(char16_t* destination, std::size_t maxUnits)
{
    if (!started_)
        startDocument();
    // A turn yields nothing when only part of a character is pending. Once a fetch meets the end,
    // one more turn converts the rest, now knowing that nothing follows.
    for (;;) {
        const bool needsNoConversion = encoding_ == InputEncoding::Utf16 && pending_.empty();
        const std::size_t units =
            needsNoConversion ? readUtf16InPlace(destination, maxUnits) : convertPending(destination, maxUnits);
        if (units > 0 || inputEnded_)
            return units;
        readMoreBytes();
    }
}

void EncodingAdapter::startDocument()
{
    started_ = true;
    bytes_.resize(byteBufferSize);
    // Inputs may deliver a few bytes at a time, so one fetch might be too little to detect from.
    while (pending_.size() < probeBytes && !inputEnded_)
        readMoreBytes();
    if (pending_.empty() && outcome_ == ParseCode::Ok)
        outcome_ = ParseCode::NoData;
    chooseEncoding();
}

void EncodingAdapter::chooseEncoding()
{
    std::optional<InputEncoding> found = skipByteOrderMark(pending_);
    if (!found && detects_)
        found = detector_(pending_.substr(0, probeBytes));
    // Leaves defaultEncoding_ alone, so what one document turned out to be does not carry over to
    // the next.
    encoding_ = found.value_or(defaultEncoding_);

    decoder_.reset();
    if (encoding_ == InputEncoding::Utf8 || encoding_ == InputEncoding::Utf16)
        return;
    decoder_ = TextDecoder::open(encodingName(encoding_));
    if (!decoder_) {
        inputEnded_ = true;
        outcome_ = ParseCode::ReadFailed;
    }
}

std::size_t EncodingAdapter::readInput(void* destination, std::size_t maxBytes)
{
    const std::int64_t count = inputEnded_ ? 0 : input_->read(destination, maxBytes);
    if (count < 0)
        outcome_ = ParseCode::ReadFailed;
    // The end sticks: from here until reset the input is not asked again.
    inputEnded_ = count <= 0;
    return inputEnded_ ? 0 : static_cast<std::size_t>(count);
}

void EncodingAdapter::readMoreBytes()
{
    const std::size_t kept = pending_.size();
    // The kept bytes may overlap their new place, which a plain copy would not allow.
    std::char_traits<char>::move(bytes_.data(), pending_.data(), kept);
    pending_ = {bytes_.data(), kept + readInput(bytes_.data() + kept, bytes_.size() - kept)};
}

std::size_t EncodingAdapter::readUtf16InPlace(char16_t* destination, std::size_t maxUnits)
{
    const std::size_t count = readInput(destination, maxUnits * sizeof(char16_t));
    if (count % sizeof(char16_t) != 0) {
        // Of 7 bytes, 6 make three units and the seventh waits here; read then goes through the
        // buffer until nothing is pending.
        bytes_.front() = reinterpret_cast<const char*>(destination)[count - 1];
        pending_ = {bytes_.data(), 1};
    }
    return count / sizeof(char16_t);
}

std::size_t EncodingAdapter::convertPending(char16_t* destination, std::size_t maxUnits)
{
    if (encoding_ == InputEncoding::Utf8)
        return takeUtf8(pending_, inputEnded_, destination, maxUnits);
    if (encoding_ == InputEncoding::Utf16)
        return takeUtf16(pending_, destination, maxUnits);
    if (!decoder_)
        return 0;
    const TextDecoder::Result result = decoder_->decodePiece(pending_, destination, maxUnits);
    pending_.remove_prefix(result.bytesRead);
    return result.unitsWritten;
}
