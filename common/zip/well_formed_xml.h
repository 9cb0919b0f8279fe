#pragma once

#include "common/markup/tokenizer_input.h"

#include <QString>

#include <optional>
#include <string_view>

/// What makes a part of a package no well-formed XML document, and where the reading stopped.
struct MalformedXml {
    QString reason;
    std::int64_t line = 0;
    std::int64_t column = 0;

    /// The reason and the place, for a message.
    QString describe() const;
};

/// Reads an XML document in UTF-8, or in UTF-16 as partEncodingOf tells it, through the markup tokenizer, and finds
/// what an Office program refuses in a part: a tokenizer error, end tags that do not match, a document cut short, not
/// exactly one root element, text or a document type outside it, an attribute given twice, a prefix that is not
/// declared, a namespace name that is no URI, a damaged XML declaration, broken UTF-8 or a control character. Nothing
/// when there is none of these. The memory it takes does not grow with the document. A UTF-16 document is checked as
/// the UTF-8 text that partTextInUtf8 makes of it.
std::optional<MalformedXml> findMalformedXml(TokenizerInput& input);
std::optional<MalformedXml> findMalformedXml(std::string_view utf8);
