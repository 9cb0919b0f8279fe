/*
 * Holds a sliding window of text read from an EncodingAdapter and counts its lines only on demand.
 * refill() counts up to the text it gives up, moves the kept part to the front, into larger memory
 * if need be, and reads on behind it. counted_ marks the place that position_ describes, so text
 * must be counted before it is overwritten or dropped. Pointers into the window are no longer
 * valid after refill().
 */
#include "common/markup/char_buffer.h"

#include "common/markup/characters.h"
#include "common/markup/scan.h"

using namespace markup;

namespace {

constexpr std::size_t minCapacityBytes = 1024;
/// However large the buffer is, text is read in pieces that stay in the processor's cache until they are scanned.
constexpr std::size_t pieceUnits = 32 * 1024;
// An empty window points here, so that its padding exists even while no memory is allocated.
constexpr char16_t noText[CharBuffer::padding] = {};

static_assert(CharBuffer::padding >= scanBlockUnits);

} // namespace

CharBuffer::CharBuffer(std::size_t capacityBytes)
{
    setCapacity(capacityBytes);
}

void CharBuffer::setCapacity(std::size_t bytes)
{
    // The minimum of 1024 bytes makes 512 units. The capacity must not be 0, or doubling it would
    // never end.
    capacity_ = std::max(bytes, minCapacityBytes) / sizeof(char16_t);
    release();
}

void CharBuffer::release()
{
    text_.reset();
    scratch_.reset();
    reset();
}

void CharBuffer::reset()
{
    begin_ = end_ = counted_ = noText;
    complete_ = false;
    position_ = {};
    breakPartner_ = 0;
}

void CharBuffer::refill(const char16_t* keep, EncodingAdapter& source)
{
    // The kept token will be scanned again. Reading as much again keeps the work on a long one linear.
    const std::size_t kept = end_ - keep;
    // With 1000 units kept, 2001 are wanted, so at least 1001 new ones are read unless the
    // document ends first.
    const std::size_t wanted = 2 * kept + 1;
    countLinesUpTo(keep);
    // As `size` stays below `wanted` in the loop, more than minReadBytes units are free at every
    // read.
    moveToFront(keep, wanted + TokenizerInput::minReadBytes);

    std::size_t size = kept;
    while (size < wanted && !complete_) {
        const std::size_t units = source.read(text_.get() + size, std::min(capacity_ - size, pieceUnits));
        complete_ = units == 0;
        size += units;
    }
    end_ = begin_ + size;
    std::fill_n(text_.get() + size, padding, u'\0');
}

void CharBuffer::drop(const char16_t* from, const char16_t* to)
{
    // If counting is already past the gap, its mark just moves along with the text: dropping 10 to
    // 14 takes it from 20 to 16. Otherwise the text is counted while it is still there.
    if (counted_ >= to) {
        counted_ -= to - from;
    } else {
        countLinesUpTo(to);
        counted_ = from;
    }
    char16_t* const place = text_.get() + (from - begin_);
    std::char_traits<char16_t>::move(place, to, end_ - to);
    end_ -= to - from;
    std::fill_n(text_.get() + (end_ - begin_), padding, u'\0');
}

void CharBuffer::moveToFront(const char16_t* keep, std::size_t neededUnits)
{
    // Lines may have been counted beyond `keep`, where text was dropped.
    const std::size_t countedOffset = counted_ - keep;
    const std::size_t kept = end_ - keep;
    if (text_ && neededUnits <= capacity_) {
        std::char_traits<char16_t>::move(text_.get(), keep, kept);
    } else {
        // A capacity of 512 with 1300 units needed grows to 1024 and then to 2048.
        std::size_t capacity = capacity_;
        while (capacity < neededUnits)
            capacity *= 2;
        auto larger = std::make_unique_for_overwrite<char16_t[]>(capacity + padding);
        scratch_ = std::make_unique_for_overwrite<char16_t[]>(capacity);
        // `keep` points into the old text, which may be released only after this copy.
        std::copy_n(keep, kept, larger.get());
        text_ = std::move(larger);
        capacity_ = capacity;
    }
    begin_ = text_.get();
    counted_ = begin_ + countedOffset;
    end_ = begin_ + kept;
}

TextPosition CharBuffer::positionOf(const char16_t* place)
{
    countLinesUpTo(place);
    return position_;
}

void CharBuffer::countLinesUpTo(const char16_t* place)
{
    while (counted_ < place) {
        const char16_t* lineBreak = findRareUnitBefore(counted_, place, u'\n', u'\r');
        if (lineBreak != counted_) {
            // Ordinary text ends a possible pair, so a break character that follows it starts a
            // new line.
            position_.column += lineBreak - counted_;
            breakPartner_ = 0;
            counted_ = lineBreak;
            continue;
        }
        // In "\r\n" the '\r' begins a new line and the '\n', as its partner, leaves the line
        // number alone. breakPartner_ outlives the call, so a pair that is split between two
        // refills still counts once.
        const bool completesPair = *lineBreak == breakPartner_;
        position_ = {position_.line + (completesPair ? 0 : 1), 1};
        breakPartner_ = completesPair ? u'\0' : lineBreakPartner(*lineBreak);
        ++counted_;
    }
}
