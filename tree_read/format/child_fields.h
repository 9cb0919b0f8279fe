#pragma once

#include "common/markup/json_tokenizer.h"
#include "tree_read/format/level_engine.h"

#include <vector>

namespace tree_read {

/// Reads the fields of JSON elements straight from the tokens, without building a tree, for a run whose only level
/// has fields that each name a child of its element. What it gives is what the tree would: a field takes the first
/// text of the first child of its name (in any case), and the empty text for a child without one.
class ChildFields {
public:
    /// Whether the levels of a run can be read this way.
    static bool suits(const std::vector<CompiledLevel>& levels);
    explicit ChildFields(const CompiledLevel& level);

    /// Reads the next element below the current one, as SubtreeBuilder::readXMLElement does for a JSON tokenizer,
    /// and answers with its code. After a tokenizer's error every cell is missing.
    ParseCode read(JSONTokenizer& tokenizer);
    /// Reads everything up to the end of the data as one element, as SubtreeBuilder::readJSONEntry does.
    ParseCode readEntry(JSONTokenizer& tokenizer);
    /// Whether the last read, answered with NoTagFound, met a text where an element was to be.
    bool foundOnlyText() const { return foundOnlyText_; }
    /// Writes the cells of the element that was read last.
    void publish(Cell* cells) const;

private:
    static constexpr int noChild = -1;

    enum class Extent { OneElement, AllData };

    ParseCode build(JSONTokenizer& tokenizer, Extent extent);
    ParseCode readUpToElement(JSONTokenizer& tokenizer);
    ParseCode readContent(JSONTokenizer& tokenizer, Extent extent);
    /// Of a child that holds a single value.
    void takeValue(std::u16string_view name, std::u16string_view value);
    int findChild(std::u16string_view name)
    {
        const int count = static_cast<int>(children_.size());
        return hint_ < count && isWrittenAlike(children_[hint_], name) ? takeChild(hint_) : searchChild(name);
    }
    int searchChild(std::u16string_view name);
    int takeChild(int index)
    {
        hint_ = index + 1 < static_cast<int>(children_.size()) ? index + 1 : 0;
        return index;
    }
    /// Names are short: a loop of their own costs less than a call of memcmp.
    static bool isWrittenAlike(std::u16string_view a, std::u16string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }
    void forgetValues();

    /// The names of the children that the fields take, each once without regard to case.
    std::vector<std::u16string> children_;
    bool subtagColumn_ = false;
    std::vector<int> childOfField_; ///< of each field: the index of its child
    std::vector<Cell> values_;      ///< of each child
    std::vector<char> found_;       ///< of each child: whether the element has had one
    Cell elementName_ = missingTextCell;
    int hint_ = 0; ///< the child after the one that was found last
    bool foundOnlyText_ = false;
    NodeArena arena_{SubtreeBuilder::defaultBlockSize};
};

} // namespace tree_read
