/*
 * Decodes LZW codes in a single pass over the file. read() copies from stack_ and calls
 * decodeNext() whenever that is empty; this takes a code from nextCode(), lets pushString() turn
 * it into bytes and adds an entry to the table. nextCode() cuts the codes out of input_ group by
 * group and widens them as the table fills. AtEnd stops decoding but keeps the bytes already
 * copied, whereas Failed makes this read and all later ones answer -1.
 */
#include "common/input/z_file_reader.h"

#include <QtEndian>

#include <climits>
#include <cstring>

namespace {

constexpr std::uint8_t magic[] = {0x1F, 0x9D};
constexpr unsigned widthMask = 0x1F;
constexpr unsigned reservedFlags = 0x60;
constexpr unsigned blockModeFlag = 0x80;

constexpr unsigned byteCodes = 256;
constexpr unsigned clearCode = 256;

} // namespace

std::unique_ptr<ZFileReader> ZFileReader::open(std::unique_ptr<MyReadFile> file)
{
    std::uint8_t header[sizeof(magic) + 1];
    if (!file || file->read(header, sizeof(header)) != std::ssize(header) ||
        std::memcmp(header, magic, sizeof(magic)) != 0)
        return nullptr;
    const unsigned flags = header[sizeof(magic)];
    // The tables have room for codes of 16 bits at most. A flag byte of 0x90 passes: width 16,
    // block mode on.
    if ((flags & reservedFlags) != 0 || (flags & widthMask) > maxBits)
        return nullptr;
    return std::unique_ptr<ZFileReader>(new ZFileReader(std::move(file), flags & widthMask, flags & blockModeFlag));
}

// In block mode code 256 means clearing the table, so the first new entry is 257.
ZFileReader::ZFileReader(std::unique_ptr<MyReadFile> file, unsigned widest, bool blockMode)
    : file_(std::move(file)), widest_(widest), blockMode_(blockMode), freeCode_(blockMode ? clearCode + 1 : byteCodes)
{
}

std::int64_t ZFileReader::read(void* buffer, std::size_t count)
{
    std::size_t done = 0;
    while (done < count && state_ == State::Decoding) {
        if (stackTop_ == stack_.size())
            decodeNext();
        // A clear code or the end of the input leaves the stack empty; `piece` is then 0 and the
        // loop condition decides.
        const std::size_t piece = std::min(count - done, stack_.size() - stackTop_);
        std::memcpy(static_cast<char*>(buffer) + done, stack_.data() + stackTop_, piece);
        stackTop_ += piece;
        done += piece;
    }
    return state_ == State::Failed ? -1 : static_cast<std::int64_t>(done);
}

// At 9 bits the limit is 511, so a freeCode_ of 512 brings on 10 bits. If 16 is the widest, its
// limit is 65536, which freeCode_ never exceeds, and the width stays.
void ZFileReader::setWidth(unsigned bits)
{
    // As in compress itself, the limit is first looked at once the codes have grown.
    maxCode_ = bits == widest_ && bits > minBits ? 1U << bits : (1U << bits) - 1;
    bits_ = bits;
    // Marks the group as used up, so that the next code starts a new one.
    bitPosition_ = groupEndBit_;
}

void ZFileReader::startGroup()
{
    // Eight codes of 9 bits take 72 bits or 9 bytes, so a full group ends on a byte boundary at
    // any width.
    const std::size_t groupBytes = bits_ * codesPerGroup / CHAR_BIT;
    if (inputEnd_ - nextGroup_ < groupBytes)
        refill();
    bitPosition_ = nextGroup_ * CHAR_BIT;
    nextGroup_ = std::min(nextGroup_ + groupBytes, inputEnd_);
    groupEndBit_ = nextGroup_ * CHAR_BIT;
}

void ZFileReader::refill()
{
    const std::size_t kept = inputEnd_ - nextGroup_;
    std::memmove(input_.data(), input_.data() + nextGroup_, kept);
    const std::int64_t count = file_->read(input_.data() + kept, inputBytes - kept);
    if (count < 0)
        state_ = State::Failed;
    // The kept bytes now lie at the front. The bit positions still refer to the old layout until
    // startGroup() sets them.
    nextGroup_ = 0;
    inputEnd_ = count < 0 ? 0 : kept + static_cast<std::size_t>(count);
}

std::optional<unsigned> ZFileReader::nextCode()
{
    if (freeCode_ > maxCode_)
        setWidth(bits_ + 1);
    if (bitPosition_ + bits_ > groupEndBit_)
        startGroup();
    // Even a fresh group may be too short for one code, which means that the input has ended or
    // failed.
    if (bitPosition_ + bits_ > groupEndBit_)
        return std::nullopt;
    // A code of up to 16 bits starts at most 7 bits into its byte, so 32 bits always hold it. Bit
    // position 9 loads from byte 1 and shifts by 1.
    const auto word = qFromLittleEndian<quint32>(input_.data() + bitPosition_ / CHAR_BIT);
    const unsigned code = word >> bitPosition_ % CHAR_BIT & ((1U << bits_) - 1);
    bitPosition_ += bits_;
    return code;
}

void ZFileReader::decodeNext()
{
    const std::optional<unsigned> code = nextCode();
    if (!code) {
        // A failure in refill() also ends up here without a code and must not be turned into a
        // normal end.
        if (state_ == State::Decoding)
            state_ = State::AtEnd;
    } else if (previous_ && blockMode_ && *code == clearCode) {
        // The code after a clear has no predecessor: it must be a plain byte and defines no entry.
        freeCode_ = clearCode + 1;
        previous_.reset();
        setWidth(minBits);
    } else if (previous_ ? *code > freeCode_ || (*code == freeCode_ && freeCode_ >= 1U << widest_)
                         : *code >= byteCodes) {
        state_ = State::Failed;
    } else {
        // Has to come before the table entry, whose suffix is the first byte of the string decoded
        // here. After 'a' and 'b' the new entry stands for "ab".
        pushString(*code);
        if (previous_ && freeCode_ < 1U << widest_) {
            prefix_[freeCode_] = static_cast<std::uint16_t>(*previous_);
            suffix_[freeCode_++] = firstByte_;
        }
        previous_ = code;
    }
}

/// Every entry's prefix is a lower code, so the chain ends and the string fits the stack.
void ZFileReader::pushString(unsigned code)
{
    std::size_t top = stack_.size();
    // In block mode "aaa" is written as the codes 97 and 257, and 257 arrives before it is
    // defined; it stands for "aa".
    if (previous_ && code == freeCode_) {
        // The code that is about to be defined: the previous string and its own first byte.
        stack_[--top] = firstByte_;
        code = *previous_;
    }
    for (; code >= byteCodes; code = prefix_[code])
        stack_[--top] = suffix_[code];
    stack_[--top] = firstByte_ = static_cast<std::uint8_t>(code);
    stackTop_ = top;
}
