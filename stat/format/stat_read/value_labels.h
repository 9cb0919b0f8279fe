#pragma once

#include "stat/format/stat_read/text_converter.h"

#include <map>
#include <string>
#include <unordered_map>

namespace stat_read {

/// The labels of one set, by value. A double holds every kind of number that the formats have, exactly.
using LabelMap = std::unordered_map<double, Cell>;

/// The value labels of one file. They arrive before its encoding is known, and become cells when they are needed.
class ValueLabels {
public:
    /// A later label for the same value replaces the earlier one.
    void add(const std::string& setName, double value, std::string label);
    /// Empty for a set that the file does not define. The map and its cells last as long as this object.
    const LabelMap& cellsOf(const std::string& setName, TextConverter& text);

private:
    struct LabelSet {
        std::vector<std::pair<double, std::string>> unconverted;
        LabelMap cells;
    };

    static constexpr std::size_t arenaBlockBytes = 10240;

    std::map<std::string, LabelSet> sets_;
    RowBuffer arena_{arenaBlockBytes};
};

} // namespace stat_read
