/*
 * Encodes definition levels as a mix of repeated runs and literal runs, deciding for each full
 * group of eight which of them it joins. A repeated run is held back as a count until it ends,
 * while a literal run is written at once and its header updated. flush() completes the output, and
 * reset() has to follow before the levels of another page.
 */
#include "parquet/format/level_encoder.h"

#include "parquet/format/varint.h"

#include <utility>

namespace parquet {

namespace {

/// The most for which the header of a literal run takes one byte.
constexpr std::size_t maxLiteralGroups = 63;

/// A group of `count` equal levels.
constexpr unsigned uniformGroup(bool level, unsigned count = CHAR_BIT)
{
    return level ? (1u << count) - 1 : 0;
}

} // namespace

Bytes DefinitionLevelEncoder::flush()
{
    // A last group of fewer than eight can still join the run: 96 ones and 4 more become a run of
    // 100.
    const bool continuesRun = runLength_ > 0 && group_ == uniformGroup(runLevel_, levelsInGroup_);
    if (continuesRun)
        runLength_ += levelsInGroup_;
    endRepeatedRun();
    if (!continuesRun && levelsInGroup_ > 0)
        appendLiteral(static_cast<Byte>(group_));
    return output_.bytes();
}

void DefinitionLevelEncoder::reset()
{
    group_ = levelsInGroup_ = 0;
    runLength_ = literalGroups_ = 0;
    output_.clear();
}

void DefinitionLevelEncoder::endGroup()
{
    const auto group = static_cast<Byte>(std::exchange(group_, 0));
    levelsInGroup_ = 0;

    const bool level = group != 0;
    const bool uniform = group == uniformGroup(level);
    if (uniform && (runLength_ > 0 ? level == runLevel_ : output_.size() == 0)) {
        runLevel_ = level;
        runLength_ += CHAR_BIT;
    } else if (uniform && literalGroups_ > 0 && output_.bytes().back() == group) {
        // Two equal uniform groups in a row become a repeated run, so the first is taken back from
        // the literals. Two groups of ones then end up as 16 << 1 and the level, two bytes.
        takeBackLiteral();
        runLevel_ = level;
        runLength_ = 2 * CHAR_BIT;
    } else {
        endRepeatedRun();
        appendLiteral(group);
    }
}

void DefinitionLevelEncoder::endRepeatedRun()
{
    if (runLength_ == 0)
        return;
    // The low bit of a run's header is 0 for a repeated run and 1 for a literal one.
    output_.append(Varint(std::exchange(runLength_, 0) << 1).bytes());
    output_.append(Byte{runLevel_});
}

void DefinitionLevelEncoder::appendLiteral(Byte group)
{
    if (literalGroups_++ == 0)
        output_.extend(1);
    output_.append(group);
    writeLiteralHeader();
    // 63 groups give the header 127, the largest that a varint holds in one byte. The next literal
    // opens a new run.
    if (literalGroups_ == maxLiteralGroups)
        literalGroups_ = 0;
}

/// Ends the literal run before its last group, and drops it if that was its only one.
void DefinitionLevelEncoder::takeBackLiteral()
{
    --literalGroups_;
    output_.setSize(output_.size() - 1);
    if (literalGroups_ == 0)
        output_.setSize(output_.size() - 1);
    else
        writeLiteralHeader();
    literalGroups_ = 0;
}

void DefinitionLevelEncoder::writeLiteralHeader()
{
    output_.data()[output_.size() - literalGroups_ - 1] = static_cast<Byte>(literalGroups_ << 1 | 1);
}

} // namespace parquet
