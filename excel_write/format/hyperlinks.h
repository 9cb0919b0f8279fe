#pragma once

#include "excel_write/format/cell_reference.h"
#include "excel_write/format/relationships.h"

#include <varnoque/utf16_view.h>

#include <optional>
#include <unordered_map>

namespace xlsx_write {

struct LinkText {
    Utf16View label;
    Utf16View url;
};

/// Takes apart a text of the form URL("label","url") or URL("url"). Nothing for any other text, or without a URL.
std::optional<LinkText> parseLinkText(Utf16View text);

/// The link cells of a sheet, collected until its end is written. Cells with one URL share a relationship.
class Hyperlinks {
public:
    /// `relationships` are those that the sheet has already.
    Hyperlinks(Relationships relationships, const Dialect& dialect);

    /// In the order of the sheet: row by row, from left to right.
    void add(Utf16View url, CellReference cell);
    bool empty() const { return cells_.empty(); }

    /// Answers the tail of a sheet with the links in their place; they replace old links of the same cells.
    std::string writeHyperlinks(const std::string& tail) const;
    /// The sheet's relationships, old and new.
    std::string sheetRelationships() const { return relationships_.xml(); }

private:
    struct HyperlinkRef {
        CellReference cell;
        const std::string* relationshipId;
    };

    std::string elements(std::string_view prefix) const;
    bool contains(std::string_view reference) const;

    Relationships relationships_;
    Dialect dialect_;
    std::unordered_map<std::string, std::string> relationshipIds_; ///< by URL
    std::vector<HyperlinkRef> cells_;
    std::string url_;
};

} // namespace xlsx_write
