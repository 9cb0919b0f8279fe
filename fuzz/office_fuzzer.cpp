/*
 * Treats the whole input as the text of one Office part and sends it through the chart rewriter,
 * the table, text and image markers, and the parsers for table styles and content types. The chart
 * and marker passes must succeed on whatever text they get, so a failed Status aborts. The last
 * two calls have no result check, so there only a crash or a sanitizer report counts.
 */
#include "office/format/chart_tags.h"
#include "office/format/doc_table.h"
#include "office/format/doc_text.h"
#include "support.h"

using namespace office;

namespace {

/// Rewrites the part as writeReport does, with two points for every axis.
void fillCharts(std::string_view part)
{
    std::vector<ChartTag> tags;
    scanChartPart("chart.xml", part, tags, [](const char*, const QString&) {});
    std::vector<const ChartTag*> bound;
    for (ChartTag& tag : tags) {
        // A tag may end exactly at the end of the part: in 100 bytes, offset 90 with length 10
        // passes and length 11 aborts.
        if (tag.tagOffset + tag.tagLength > part.size())
            std::abort();
        for (int axis = 0; axis < axisCount; ++axis) {
            // Binds each axis to a column of its own number, so that none is left unbound. The
            // second value contains an ampersand, which XML has to escape.
            tag.columnIndex[static_cast<std::size_t>(axis)] = axis;
            tag.values[static_cast<std::size_t>(axis)] = {"1", "a&b"};
        }
        // The pointers stay valid because tags no longer grows once the scan is over.
        bound.push_back(&tag);
    }
    std::size_t written = 0;
    if (failed(rewriteChartPart(part, bound, [&](std::string_view bytes) {
            written += bytes.size();
            return Status::Ok;
        })))
        std::abort();
}

/// Every write lies behind the one before it, and the pass ends.
void replace(std::string_view text, const std::vector<std::string>& markers, const MarkerRule& rule)
{
    MarkerHeap heap(static_cast<int>(markers.size()));
    std::size_t written = 0;
    const Status status = replaceMarkers(text, markers, heap, rule, [&](std::string_view bytes) {
        written += bytes.size();
        return Status::Ok;
    });
    if (failed(status))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view part = asText(data, size);
    fillCharts(part);

    const std::vector<std::string> tables{"%T1%", "%T2%"};
    const std::string table = "<w:tbl/>";
    replace(part, tables, [&](int marker, std::size_t position, std::size_t written) {
        return tableMarkerUse(part, position, tables[static_cast<std::size_t>(marker)].size(), written, table);
    });
    for (const DocumentKind kind : {DocumentKind::Word, DocumentKind::PowerPoint}) {
        // The value holds a real CR and LF, then a backslash followed by the letter n, and a "<"
        // that needs escaping.
        const std::string value = textElementValue("a\r\nb\\n<", kind, {.processCR = true, .processLF = true});
        replace(part, tables, [&](int marker, std::size_t position, std::size_t written) {
            return textMarkerUse(part, position, tables[static_cast<std::size_t>(marker)].size(), written, kind, value,
                                 "x");
        });
    }
    const std::vector<std::string> images{"image", "photo"};
    // The marker index is ignored, since both words are treated alike. The parity of the size sets
    // the last flag without using up a byte of the input.
    replace(part, images, [&](int, std::size_t position, std::size_t written) {
        return imageMarkerUse(part, position, written, "media/a\"b.png", size % 2 == 0);
    });

    QStringList names;
    QStringList ids;
    parseTableStyles(part, names, ids);
    (void)addContentTypes(part, {".gif", ".JPG"});
    return 0;
}
