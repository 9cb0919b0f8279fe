#pragma once

#include <QString>

#include <cstdint>

/// What the tokenizers and the subtree builder report. The numbers are those of tokenizerErrorText's table.
enum class ParseCode {
    Ok = 0,
    UnmatchedEndTag = 1, ///< an element was left open, or an end tag matched none; the tree holds what was read
    NoTagFound = 2,      ///< the enclosing element, or the data, ended before another element began
    NoData = 3,
    UnclosedElement = 4, ///< the data ended inside an element, where a document may not
    UnexpectedEndTag = 5,
    UnmatchedClearTag = 6,
    UnknownEntity = 9,
    InvalidCharInTagName = 11,
    InvalidCharInEndTagName = 12,
    InvalidCharAtTagEnd = 13,
    InvalidCharAtInstructionEnd = 14,
    EqualSignExpected = 15,
    QuoteExpected = 16,
    MaxMemoryReached = 18,
    OutOfMemory = 19,
    ReadFailed = 20,
    ColonExpected = 23,
    InvalidNumber = 24,
    TrueExpected = 25,
    FalseExpected = 26,
    NullExpected = 27,
    CommaExpected = 32,   ///< two JSON values, or members, follow each other without a comma between them
    BracketExpected = 33, ///< a JSON array is closed by a brace
    BraceExpected = 34,   ///< a JSON object is closed by a bracket
};

/// The outcome of a walk or a build. The place is only filled in when the code is not Ok.
struct TokenizerError {
    ParseCode code = ParseCode::Ok;
    std::int64_t line = 0;
    std::int64_t column = 0;
};

QString tokenizerErrorText(ParseCode code);
