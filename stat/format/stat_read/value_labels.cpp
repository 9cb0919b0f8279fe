#include "stat/format/stat_read/value_labels.h"

#include <utility>

namespace stat_read {

void ValueLabels::add(const std::string& setName, double value, std::string label)
{
    sets_[setName].unconverted.emplace_back(value, std::move(label));
}

const LabelMap& ValueLabels::cellsOf(const std::string& setName, TextConverter& text)
{
    LabelSet& set = sets_[setName];
    for (const auto& [value, label] : std::exchange(set.unconverted, {}))
        set.cells[value] = bytesFromQString(arena_, text.toQString(label));
    return set.cells;
}

} // namespace stat_read
