#pragma once

#include <varnoque/status.h>

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace office {

enum class Axis { X, Y, Z, ErrorPlus, ErrorMinus };
inline constexpr int axisCount = 5;
inline constexpr int chartTypeCount = 15;

/// The elements of one kind of chart: the chart-type element, then one element per axis; empty where the type has
/// no such axis.
struct ChartType {
    std::string_view start;
    std::string_view end;
    std::array<std::pair<std::string_view, std::string_view>, axisCount> axes;

    bool has(int axis) const { return !axes[static_cast<std::size_t>(axis)].first.empty(); }
};

extern const std::array<ChartType, chartTypeCount> chartTypeTable;

/// "X", "Y", "Z", "Err+" or "Err-", as the panel names the axes.
QString axisName(int axis);

/// The folder of the package that holds the charts, chosen by the template's extension; empty for another one.
std::string chartFolderForTemplate(const QString& templateName);

/// Texts kept one after the other in one buffer, so that a value costs no allocation of its own.
class TextList {
public:
    TextList() = default;
    TextList(std::initializer_list<std::string_view> texts)
    {
        for (const std::string_view text : texts)
            push_back(text);
    }

    void push_back(std::string_view text)
    {
        bytes_.append(text);
        ends_.push_back(bytes_.size());
    }
    std::size_t size() const { return ends_.size(); }
    std::string_view operator[](std::size_t i) const
    {
        const std::size_t start = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(bytes_).substr(start, ends_[i] - start);
    }
    /// Also gives the memory back.
    void clear()
    {
        std::string().swap(bytes_);
        std::vector<std::size_t>().swap(ends_);
    }

private:
    std::string bytes_;
    std::vector<std::size_t> ends_;
};

/// A series of a chart that "[[OrskData name]]" marks, and the columns that fill its axes.
struct ChartTag {
    /// Where an axis element stands. One that the series lacks but may be given has an empty span: its place.
    struct Span {
        std::size_t start = 0; ///< of the axis element's start tag in the part
        std::size_t end = 0;   ///< just past its end tag; 0: not found

        bool empty() const { return end != 0 && start == end; }
    };

    std::string part;
    QString name;
    int type = 0;
    std::size_t tagOffset = 0;
    std::size_t tagLength = 0;
    std::array<Span, axisCount> spans{};
    std::array<bool, axisCount> numeric{false, true, true, true, true};
    std::array<QString, axisCount> column;
    /// -1: the chart has no such axis.
    std::array<int, axisCount> pinIdx{-1, -1, -1, -1, -1};
    std::array<TextList, axisCount> values;
    /// -1: not bound in this run.
    std::array<int, axisCount> columnIndex{-1, -1, -1, -1, -1};

    /// The axis element that takes the place of axis `axis`: the collected values, as literals.
    std::string literalCache(int axis) const;
};

/// Writes a chart part without the texts of its tags and with the values of every bound axis, slice by slice. Where
/// two tags claim one axis, the first one fills it.
Status rewriteChartPart(std::string_view part, const std::vector<const ChartTag*>& tags,
                        const std::function<Status(std::string_view)>& write);

/// Whether the whole text is a decimal number, with an optional sign, fraction and exponent.
bool isWholeNumber(std::string_view text);
/// Whether a text is written as 0 in a chart: it is not a whole number, or no digit other than a leading zero follows
/// its optional sign (so zero itself is written as 0).
bool isNotNumber(std::string_view text);

/// Whether a chart part holds the beginning of a tag, usable or not.
bool holdsTags(std::string_view part);

/// The chart part with the prefix "c:" on its chart elements, when it has the chart namespace as its default one and
/// none of them carries a prefix, as some libraries write charts; nothing when the part needs no change or its
/// namespaces do not allow one. The scan and the rewrite read the chart elements by that prefix.
std::optional<std::string> withChartPrefix(std::string_view part);

/// Finds the tags of one chart part and appends them; a tag that cannot be used is reported with its text and
/// "chart type" or "y-Axis".
void scanChartPart(const std::string& partName, std::string_view part, std::vector<ChartTag>& tags,
                   const std::function<void(const char* problem, const QString& tagText)>& dropped);

} // namespace office
