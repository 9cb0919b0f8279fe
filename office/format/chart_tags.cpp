#include "office/format/chart_tags.h"

#include "common/zip/package_xml.h"

#include <algorithm>
#include <optional>

namespace office {

namespace {

constexpr std::string_view tagPrefix = "[[orskdata ";
constexpr std::string_view tagEnd = "]]";
constexpr std::string_view seriesStartTag = "<c:ser>";
constexpr std::string_view seriesEnd = "</c:ser>";
constexpr std::size_t none = std::string_view::npos;

constexpr std::pair<std::string_view, std::string_view> noAxis{};
constexpr std::pair<std::string_view, std::string_view> cat{"<c:cat>", "</c:cat>"};
constexpr std::pair<std::string_view, std::string_view> val{"<c:val>", "</c:val>"};
constexpr std::pair<std::string_view, std::string_view> xVal{"<c:xVal>", "</c:xVal>"};
constexpr std::pair<std::string_view, std::string_view> yVal{"<c:yVal>", "</c:yVal>"};
constexpr std::pair<std::string_view, std::string_view> plus{"<c:plus>", "</c:plus>"};
constexpr std::pair<std::string_view, std::string_view> minus{"<c:minus>", "</c:minus>"};
constexpr std::pair<std::string_view, std::string_view> bubbleSize{"<c:bubbleSize>", "</c:bubbleSize>"};

/// Series whose error bars a chart type can show.
constexpr ChartType withErrors(std::string_view start, std::string_view end)
{
    return {start, end, {cat, val, noAxis, plus, minus}};
}

constexpr ChartType plain(std::string_view start, std::string_view end)
{
    return {start, end, {cat, val, noAxis, noAxis, noAxis}};
}

/// Where one kind of chart element was last seen; moves forward only, as the tags are met in order.
struct ChartCursor {
    std::size_t start = 0;
    std::size_t end = 0;
};

std::size_t findCaseInsensitive(std::string_view text, std::string_view lowerNeedle, std::size_t from)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const auto found =
        std::search(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())), text.end(),
                    lowerNeedle.begin(), lowerNeedle.end(), [&](char a, char b) { return lower(a) == b; });
    return found == text.end() ? none : static_cast<std::size_t>(found - text.begin());
}

bool findEnclosingChart(std::string_view part, const ChartType& type, std::size_t position, ChartCursor& cursor)
{
    if (cursor.start == none || position < cursor.start)
        return false;
    while (cursor.end != none && position > cursor.end) {
        cursor.start = part.find(type.start, cursor.end);
        if (cursor.start == none) {
            cursor.end = none;
            break;
        }
        cursor.end = part.find(type.end, cursor.start);
    }
    return cursor.start != none && cursor.end != none && cursor.start < position && position < cursor.end;
}

enum class Located { NotInType, NotFound, Found };

/// Whether an axis element holds numbers or texts; nothing when it holds neither kind of data. The first of the four
/// tests that matches anywhere in the element decides.
std::optional<bool> holdsNumbers(std::string_view element)
{
    constexpr std::pair<std::string_view, bool> kinds[] = {
        {"<c:numLit>", true}, {"<c:numRef>", true}, {"<c:strLit>", false}, {"<c:strRef>", false}};
    for (const auto& [marker, numeric] : kinds) {
        if (element.find(marker) != none)
            return numeric;
    }
    return std::nullopt;
}

Located locateAxisReference(std::string_view part, const ChartType& type, int axis, std::size_t from, std::size_t limit,
                            ChartTag& tag)
{
    const auto& [start, end] = type.axes[static_cast<std::size_t>(axis)];
    if (start.empty())
        return Located::NotInType;
    const std::size_t a = part.find(start, from);
    if (a == none || a >= limit)
        return Located::NotFound;
    const std::size_t b = part.find(end, a);
    if (b == none)
        return Located::NotFound;
    tag.spans[static_cast<std::size_t>(axis)] = {a, b + end.size()};
    if (const std::optional<bool> numeric = holdsNumbers(part.substr(a + start.size(), b - a - start.size())))
        tag.numeric[static_cast<std::size_t>(axis)] = *numeric;
    return Located::Found;
}

/// The kind of data that the first axis element of that kind in the chart element holds, if any does.
std::optional<bool> kindInChart(std::string_view chart, const std::pair<std::string_view, std::string_view>& axis)
{
    for (std::size_t a = chart.find(axis.first); a != none; a = chart.find(axis.first, a + 1)) {
        const std::size_t b = chart.find(axis.second, a);
        if (b == none)
            break;
        if (const std::optional<bool> numeric = holdsNumbers(chart.substr(a, b - a)))
            return numeric;
    }
    return std::nullopt;
}

/// Charts made by programs often give a series values only. A column bound to its categories (or x values, or
/// bubble sizes) then gets an element of its own, in the place that the schema gives it: the categories and the x
/// values directly before the values, the sizes directly after them. The data has the kind that the other series of
/// the chart use: texts for categories and numbers for x values, when none tells.
void placeMissingAxes(std::string_view part, std::string_view chart, const ChartType& type, std::size_t seriesStart,
                      std::size_t limit, std::array<Located, axisCount>& found, ChartTag& tag)
{
    const std::string_view series = part.substr(seriesStart, limit - seriesStart);
    const ChartTag::Span values = tag.spans[static_cast<std::size_t>(Axis::Y)];
    const auto place = [&](Axis axis, std::size_t at, bool numericByDefault) {
        const auto index = static_cast<std::size_t>(axis);
        const auto& element = type.axes[index];
        // An element that the tag stands behind is still the series' own.
        if (found[index] != Located::NotFound || series.find(element.first) != none)
            return;
        tag.spans[index] = {at, at};
        tag.numeric[index] = kindInChart(chart, element).value_or(numericByDefault);
        found[index] = Located::Found;
    };
    place(Axis::X, values.start, type.axes[static_cast<std::size_t>(Axis::X)] == xVal);
    place(Axis::Z, values.end, true);
}

/// The type of the innermost chart element around the tag, if any.
std::optional<int> chartTypeAt(std::string_view part, std::size_t position,
                               std::array<ChartCursor, chartTypeCount>& cursors)
{
    for (int type = 0; type < chartTypeCount; ++type) {
        if (findEnclosingChart(part, chartTypeTable[static_cast<std::size_t>(type)], position,
                               cursors[static_cast<std::size_t>(type)]))
            return type;
    }
    return std::nullopt;
}

QString utf8(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

const std::array<ChartType, chartTypeCount> chartTypeTable{{
    withErrors("<c:barChart>", "</c:barChart>"),
    plain("<c:bar3DChart>", "</c:bar3DChart>"),
    withErrors("<c:lineChart>", "</c:lineChart>"),
    plain("<c:line3DChart>", "</c:line3DChart>"),
    plain("<c:pieChart>", "</c:pieChart>"),
    plain("<c:ofPieChart>", "</c:ofPieChart>"),
    plain("<c:pie3DChart>", "</c:pie3DChart>"),
    plain("<c:areaChart>", "</c:areaChart>"),
    plain("<c:area3DChart>", "</c:area3DChart>"),
    {"<c:scatterChart>", "</c:scatterChart>", {xVal, yVal, noAxis, noAxis, noAxis}},
    plain("<c:stockChart>", "</c:stockChart>"),
    plain("<c:surface3DChart>", "</c:surface3DChart>"),
    plain("<c:doughnutChart>", "</c:doughnutChart>"),
    {"<c:bubbleChart>", "</c:bubbleChart>", {xVal, yVal, bubbleSize, noAxis, noAxis}},
    plain("<c:radarChart>", "</c:radarChart>"),
}};

QString axisName(int axis)
{
    static const std::array<QString, axisCount> names{"X", "Y", "Z", "Err+", "Err-"};
    return names[static_cast<std::size_t>(axis)];
}

std::string chartFolderForTemplate(const QString& templateName)
{
    if (templateName.endsWith(".xlsx"))
        return "xl/charts/";
    if (templateName.endsWith(".pptx"))
        return "ppt/charts/";
    if (templateName.endsWith(".docx"))
        return "word/charts/";
    return {};
}

bool holdsTags(std::string_view part)
{
    return findCaseInsensitive(part, tagPrefix, 0) != none;
}

namespace {

constexpr std::string_view defaultDeclaration = "xmlns=";

/// Where a part declares the chart's namespace as its one default namespace, leaving the prefix c free; nothing
/// when it does not. Whether the declaration stands on the root is for the caller to see.
std::optional<std::size_t> soleDefaultChartNamespace(std::string_view part)
{
    constexpr std::string_view chartNamespace = "\"http://schemas.openxmlformats.org/drawingml/2006/chart\"";
    const std::size_t declared = part.find(defaultDeclaration);
    if (declared == none || declared == 0 || std::string_view(" \t\r\n").find(part[declared - 1]) == none ||
        part.find(defaultDeclaration, declared + 1) != none || part.find("xmlns:c=") != none)
        return std::nullopt;
    std::string quoted(part.substr(declared + defaultDeclaration.size(), chartNamespace.size()));
    std::replace(quoted.begin(), quoted.end(), '\'', '"');
    return quoted == chartNamespace ? std::optional(declared) : std::nullopt;
}

} // namespace

std::optional<std::string> withChartPrefix(std::string_view part)
{
    // Only a part whose one default namespace is the chart's, declared on its root, and that leaves the prefix c free,
    // is renamed: its elements without a prefix are then exactly its chart elements.
    const std::optional<std::size_t> declaration = soleDefaultChartNamespace(part);
    if (!declaration)
        return std::nullopt;
    const std::size_t declared = *declaration;

    std::string renamed;
    renamed.reserve(part.size() + part.size() / 8);
    bool inRoot = false;
    std::size_t copied = 0;
    for (std::size_t i = part.find('<'); i != none; i = part.find('<', i + 1)) {
        // Declarations, instructions and comments keep their text; nothing else of the part may hold a '<'.
        std::string_view close;
        if (part.substr(i).starts_with("<?"))
            close = "?>";
        else if (part.substr(i).starts_with("<!--"))
            close = "-->";
        else if (part.substr(i).starts_with("<![CDATA["))
            close = "]]>";
        else if (part.substr(i).starts_with("<!"))
            return std::nullopt;
        if (!close.empty()) {
            i = part.find(close, i);
            if (i == none)
                return std::nullopt;
            continue;
        }
        if (i + 1 == part.size())
            return std::nullopt;
        const std::size_t name = part[i + 1] == '/' ? i + 2 : i + 1;
        const std::size_t nameEnd = part.find_first_of(" \t\r\n/>", name);
        if (nameEnd == none || nameEnd == name)
            return std::nullopt;
        const bool root = !inRoot;
        inRoot = true;
        if (root && (declared < nameEnd || part.find('>', nameEnd) < declared))
            return std::nullopt;
        if (part.substr(name, nameEnd - name).find(':') == none) {
            renamed.append(part.substr(copied, name - copied)).append("c:");
            copied = name;
        }
        if (root) {
            renamed.append(part.substr(copied, declared + defaultDeclaration.size() - 1 - copied)).append(":c");
            copied = declared + defaultDeclaration.size() - 1;
        }
    }
    if (!inRoot)
        return std::nullopt;
    return renamed.append(part.substr(copied));
}

void scanChartPart(const std::string& partName, std::string_view part, std::vector<ChartTag>& tags,
                   const std::function<void(const char* problem, const QString& tagText)>& dropped)
{
    std::array<ChartCursor, chartTypeCount> cursors{};
    for (std::size_t p = findCaseInsensitive(part, tagPrefix, 0); p != none;) {
        const std::optional<int> type = chartTypeAt(part, p, cursors);
        std::size_t q = part.find(tagEnd, p);
        const bool closed = q != none;
        if (!closed)
            q = p + tagPrefix.size();
        const std::string_view text = part.substr(p, q + tagEnd.size() - p);
        const std::size_t next = q + 1;
        // The user typed the tag as the chart shows it: "R&amp;D" is R&D.
        const auto shown = [&text] { return utf8(unescapeXmlText(text)); };

        if (!type || !closed || q > cursors[static_cast<std::size_t>(*type)].end) {
            dropped("chart type", shown());
        } else {
            const ChartType& chart = chartTypeTable[static_cast<std::size_t>(*type)];
            const std::size_t seriesLimit = part.find(seriesEnd, q + 1);
            const std::size_t limit = seriesLimit == none ? part.size() : seriesLimit;
            ChartTag tag;
            std::array<Located, axisCount> found{};
            for (int axis = 0; axis < axisCount; ++axis) {
                found[static_cast<std::size_t>(axis)] = locateAxisReference(part, chart, axis, q + 1, limit, tag);
                if (axis == static_cast<int>(Axis::Y) && found[1] != Located::Found)
                    break;
            }
            const std::size_t seriesStart = part.rfind(seriesStartTag, p);
            if (found[static_cast<std::size_t>(Axis::Y)] != Located::Found) {
                dropped("y-Axis", shown());
            } else {
                const ChartCursor& around = cursors[static_cast<std::size_t>(*type)];
                if (seriesStart != none && seriesStart > around.start)
                    placeMissingAxes(part, part.substr(around.start, around.end - around.start), chart, seriesStart,
                                     limit, found, tag);
                tag.part = partName;
                // The chart stores the name as XML text: "S&amp;1" is the name S&1 that the user typed.
                tag.name = utf8(unescapeXmlText(part.substr(p + tagPrefix.size(), q - p - tagPrefix.size()))).trimmed();
                tag.type = *type;
                tag.tagOffset = p;
                tag.tagLength = text.size();
                tag.numeric[static_cast<std::size_t>(Axis::ErrorPlus)] = true;
                tag.numeric[static_cast<std::size_t>(Axis::ErrorMinus)] = true;
                for (int axis = 0; axis < axisCount; ++axis)
                    tag.pinIdx[static_cast<std::size_t>(axis)] =
                        found[static_cast<std::size_t>(axis)] == Located::Found ? 0 : -1;
                tags.push_back(std::move(tag));
            }
        }
        p = findCaseInsensitive(part, tagPrefix, next);
    }
}

Status rewriteChartPart(std::string_view part, const std::vector<const ChartTag*>& tags,
                        const std::function<Status(std::string_view)>& write)
{
    struct Cut {
        std::size_t start;
        std::size_t end;
        const ChartTag* tag;
        int axis; ///< -1: the tag's own text
    };
    std::vector<Cut> cuts;
    for (const ChartTag* tag : tags) {
        cuts.push_back({tag->tagOffset, tag->tagOffset + tag->tagLength, tag, -1});
        for (int axis = 0; axis < axisCount; ++axis) {
            const auto index = static_cast<std::size_t>(axis);
            if (tag->columnIndex[index] != -1 && tag->spans[index].end != 0)
                cuts.push_back({tag->spans[index].start, tag->spans[index].end, tag, axis});
        }
    }
    std::stable_sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.start < b.start; });

    std::size_t position = 0;
    for (const Cut& cut : cuts) {
        if (cut.start < position || cut.end > part.size())
            continue;
        if (failed(write(part.substr(position, cut.start - position))) ||
            (cut.axis >= 0 && failed(write(cut.tag->literalCache(cut.axis)))))
            return Status::Failed;
        position = cut.end;
    }
    return write(part.substr(position));
}

namespace {

/// Skips a run of decimal digits and answers how many there were.
std::size_t skipDigits(std::string_view text, std::size_t& i)
{
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    return i - start;
}

} // namespace

bool isWholeNumber(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = skipDigits(text, i);
    if (i < text.size() && text[i] == '.') {
        ++i;
        digits += skipDigits(text, i);
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (skipDigits(text, i) == 0)
            return false;
    }
    return i == text.size();
}

bool isNotNumber(std::string_view text)
{
    // A chart reads a number from the start of the text and ignores the rest: "2024-01-31" would become 2024.
    if (!isWholeNumber(text))
        return true;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (i < text.size() && text[i] == '0')
        ++i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] == '0')
            ++i;
    }
    return !(i < text.size() && text[i] >= '0' && text[i] <= '9');
}

std::string ChartTag::literalCache(int axis) const
{
    const auto index = static_cast<std::size_t>(axis);
    const auto& [start, end] = chartTypeTable[static_cast<std::size_t>(type)].axes[index];
    const std::string_view kind = numeric[index] ? "num" : "str";
    const TextList& points = values[index];

    // A point without a category, a value or a size shows nothing, so it is left out; an axis that stopped short of
    // this point counts as empty there.
    const auto gap = [this](int other, std::size_t i) {
        const auto o = static_cast<std::size_t>(other);
        return columnIndex[o] != -1 && (i >= values[o].size() || values[o][i].empty());
    };

    std::string xml;
    xml.append(start).append("<c:").append(kind).append("Lit>");
    xml.append("<c:ptCount val=\"").append(std::to_string(points.size())).append("\"/>");
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (gap(0, i) || gap(1, i) || gap(2, i))
            continue;
        xml.append("<c:pt idx=\"").append(std::to_string(i)).append("\"><c:v>");
        appendXmlText(xml, numeric[index] && isNotNumber(points[i]) ? std::string_view("0") : points[i]);
        xml.append("</c:v></c:pt>");
    }
    xml.append("</c:").append(kind).append("Lit>").append(end);
    return xml;
}

} // namespace office
