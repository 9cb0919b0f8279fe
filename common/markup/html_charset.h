#pragma once

#include <QString>

#include <string_view>

/// What the start of an HTML page declares about its encoding, found as browsers find it: in the first
/// htmlCharsetSearchBytes bytes, a <meta charset> or a <meta http-equiv="Content-Type" content="...; charset=...">,
/// outside comments and attribute values.
struct HtmlCharset {
    /// The name of the first charset that a browser would take, for TextDecoder::openAsBrowsers; empty when none is
    /// declared.
    QString encoding;
    /// The first charset label that no browser knows, which the page is then read as though it had not declared.
    QString unknownLabel;
};

inline constexpr std::size_t htmlCharsetSearchBytes = 1024;

HtmlCharset declaredHtmlCharset(std::string_view bytes);

/// The name of the encoding that browsers read for a charset label, such as "utf8", "shift_jis", "x-sjis" or "latin1"
/// (which means windows-1252 there), for TextDecoder::openAsBrowsers; empty for a label that they do not know.
QString htmlEncodingForLabel(QStringView label);
