#pragma once

#include "common/input/input_stream.h"

#include <varnoque/files.h>

#include <array>
#include <optional>

/// Decodes a file of the Unix `compress` program (.Z, adaptive LZW) as it is read.
class ZFileReader final : public InputStream {
public:
    /// Null when `file` is null or does not start with the header of such a file.
    static std::unique_ptr<ZFileReader> open(std::unique_ptr<MyReadFile> file);

    /// The format has neither a length nor a checksum, so a cut file just ends early.
    std::int64_t read(void* buffer, std::size_t count) override;
    std::int64_t size() const override { return file_->size(); }
    std::int64_t consumed() const override { return tell(); }
    /// The bytes taken from the file, including those read ahead.
    std::int64_t tell() const { return file_->tell(); }

private:
    static constexpr unsigned minBits = 9;
    static constexpr unsigned maxBits = 16;
    static constexpr std::size_t tableSize = 1 << maxBits;
    static constexpr std::size_t inputBytes = 1 << 16;
    /// Codes are written in groups of eight; a change of width drops the rest of the group.
    static constexpr unsigned codesPerGroup = 8;

    enum class State { Decoding, AtEnd, Failed };

    ZFileReader(std::unique_ptr<MyReadFile> file, unsigned widest, bool blockMode);
    void setWidth(unsigned bits);
    void startGroup();
    void refill();
    std::optional<unsigned> nextCode();
    void decodeNext();
    void pushString(unsigned code);

    std::unique_ptr<MyReadFile> file_;
    unsigned widest_;
    bool blockMode_;
    State state_ = State::Decoding;

    unsigned bits_ = minBits;
    unsigned maxCode_ = (1 << minBits) - 1;
    unsigned freeCode_;
    std::optional<unsigned> previous_;
    std::uint8_t firstByte_ = 0; ///< of the previous code's string

    /// With room to load a whole word at the last code.
    std::array<std::uint8_t, inputBytes + sizeof(std::uint32_t)> input_{};
    std::size_t inputEnd_ = 0;
    std::size_t nextGroup_ = 0;
    std::size_t bitPosition_ = 0;
    std::size_t groupEndBit_ = 0;

    std::array<std::uint16_t, tableSize> prefix_{};
    std::array<std::uint8_t, tableSize> suffix_{};
    /// A string is built from its last byte to its first; what no read has taken yet lies from `stackTop_` on.
    std::array<std::uint8_t, tableSize> stack_{};
    std::size_t stackTop_ = tableSize;
};
