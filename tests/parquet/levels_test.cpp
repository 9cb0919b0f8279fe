/*
 * Tests the encoder and decoder of definition levels, which tell present values (1) from missing
 * ones (0). One test pins the exact bytes the encoder chooses, the other sends random levels
 * through both and compares.
 */
#include "parquet/format/level_decoder.h"
#include "parquet/format/level_encoder.h"
#include "test_file.h"

#include <random>

#include <gtest/gtest.h>

using namespace parquet;

namespace {

/// `levels` is a text of ones and zeros.
std::string encode(const std::string& levels)
{
    DefinitionLevelEncoder encoder;
    for (const char level : levels)
        encoder.push(level == '1');
    return std::string(charsOf(encoder.flush()));
}

std::string decode(const std::string& runs, std::size_t count, std::size_t batchSize)
{
    DefinitionLevelDecoder decoder(bytesOf(runs));
    std::string levels;
    while (levels.size() < count) {
        // The last batch is cut to what is left, so padding is not asked for. Batches start as
        // ones, so a 0 in the result was written by the decoder.
        std::vector<std::uint32_t> batch(std::min(batchSize, count - levels.size()), 1);
        decoder.decodeLevels(batch);
        for (const std::uint32_t level : batch)
            levels += level ? '1' : '0';
    }
    return levels;
}

std::string repeated(const char* text, int times)
{
    return QByteArray(text).repeated(times).toStdString();
}

TEST(DefinitionLevels, RunsAreChosenGroupByGroup)
{
    // An even header is a run, its length doubled: 12 is 18, nine levels. An odd one counts
    // bit-packed groups of eight, lowest bit first: 03 05 is 101. 64 zeros need 128, which takes
    // two bytes: 8001. Packed runs end at 63 groups, whose header 63 * 2 + 1 = 7F is the last to
    // fit into one byte, so the 64th group starts anew with 03.
    const std::pair<std::string, std::string> cases[] = {
        {"101", fromHex("03 05")},
        {repeated("1", 9), fromHex("12 01")},
        {repeated("0", 24), fromHex("30 00")},
        {repeated("1", 8) + "0", fromHex("10 01 03 00")},
        {repeated("1", 8) + repeated("0", 8), fromHex("10 01 03 00")},
        {repeated("1", 8) + repeated("0", 64), fromHex("10 01 8001 00")},
        {"10101010" + repeated("0", 16), fromHex("03 55 20 00")},
        {repeated("10", 4 * 62) + "1", "\x7F" + repeated("\x55", 62) + "\x01"},
        {repeated("10", 4 * 64), "\x7F" + repeated("\x55", 63) + "\x03\x55"},
    };
    for (const auto& [levels, runs] : cases)
        EXPECT_EQ(encode(levels), runs) << levels;
}

TEST(DefinitionLevels, EveryPatternComesBackInBatchesOfAnySize)
{
    std::mt19937 random;
    for (int round = 0; round < 500; ++round) {
        const unsigned longestRun = 2 + round % 60;
        std::string levels;
        // Runs alternate by the parity of the countdown, and at least one is made, so the levels
        // are not empty.
        for (unsigned runs = 1 + random() % 300; runs > 0; --runs)
            levels.append(1 + random() % longestRun, runs % 2 ? '1' : '0');
        ASSERT_EQ(decode(encode(levels), levels.size(), 1 + random() % 100), levels);
    }
}

} // namespace
