#pragma once

#include "office/format/doc_text.h"

#include <varnoque/one_row.h>

#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace office {

/// The width of each of `columns` columns, in twentieths of a point, from texts separated by ",": one text serves
/// every column, fewer are repeated (`mismatch` is set), more are cut; none divides 10000 evenly. Nothing, with the
/// offending text in `bad`, when one is no whole number.
std::optional<std::vector<std::string>> columnWidths(const QString& widths, int columns, bool& mismatch, QString& bad);

/// Builds a Word table row by row.
class WordTable {
public:
    WordTable(std::string_view styleId, std::vector<std::string> widths, LineBreaks breaks);

    void addHeader(const QStringList& names);
    void addRow(const OneRow& row);
    /// The table element; the builder is empty afterwards.
    std::string finish();

private:
    void beginRow();
    void addCell(std::string_view utf8);

    std::vector<std::string> widths_;
    LineBreaks breaks_;
    std::string xml_;
    std::string scratch_;
    std::size_t cell_ = 0;
    bool firstRow_ = true;
};

/// The table in place of the marker at `position`. The marker's paragraph is split there: what stands before and
/// after it keeps its paragraph and run properties. A marker that is no text of a paragraph is skipped.
MarkerUse tableMarkerUse(std::string_view part, std::size_t position, std::size_t markerLength, std::size_t written,
                         std::string_view table);

/// The table styles of a styles part: display names (with their aliases after ";") and ids, in the part's order.
void parseTableStyles(std::string_view styles, QStringList& names, QStringList& ids);
/// Whether the only table style is TableNormal, which leaves a new document without a bordered table style.
bool onlyTableNormal(const QStringList& ids);

/// The style "TableGrid", the bordered table style of a new Word document.
extern const std::string_view tableGridStyle;

} // namespace office
