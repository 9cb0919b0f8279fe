#pragma once

#include <cstddef>
#include <cstdint>

/// Where a tokenizer gets the bytes of a document.
class TokenizerInput {
public:
    /// A tokenizer never asks for less, so an input that converts always has room for a character.
    static constexpr std::size_t minReadBytes = 64;

    virtual ~TokenizerInput() = default;

    /// Copies up to `maxBytes` bytes and answers how many: 0 only at the end of the input, negative after a failure.
    virtual std::int64_t read(void* buffer, std::size_t maxBytes) = 0;
};
