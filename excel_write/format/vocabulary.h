#pragma once

#include <string>
#include <string_view>

namespace xlsx_write {

inline constexpr std::string_view xmlDeclaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

/// The namespaces of a workbook. What is added to one has to speak its dialect.
struct Dialect {
    std::string_view main;
    /// Bound to the prefix "r"; also the start of the relationship types.
    std::string_view relationships;
};

inline constexpr Dialect transitional{"http://schemas.openxmlformats.org/spreadsheetml/2006/main",
                                      "http://schemas.openxmlformats.org/officeDocument/2006/relationships"};
inline constexpr Dialect strict{"http://purl.oclc.org/ooxml/spreadsheetml/main",
                                "http://purl.oclc.org/ooxml/officeDocument/relationships"};

template <typename... Texts>
std::string concat(const Texts&... texts)
{
    std::string result;
    (result.append(texts), ...);
    return result;
}

} // namespace xlsx_write
