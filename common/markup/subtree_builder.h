#pragma once

#include "common/markup/node_arena.h"

#include <string>
#include <vector>

/// Builds one element of a token stream at a time into a tree, in memory that the next build uses again.
/// Nesting may be of any depth.
class SubtreeBuilder {
public:
    static constexpr std::size_t defaultBlockSize = 0x100000;

    /// Whether readXMLElement answers with the element it read rather than the nameless root that holds it and the
    /// texts, clear sections and instructions that came before it.
    bool unwrapSingleRoot = true;
    /// Whether texts and attribute values lose the blanks at their ends.
    bool trimTexts = true;
    bool trimAttributeValues = true;
    bool skipProcessingInstructions = true;

    /// Whether XML texts of nothing but blanks are dropped; on at first.
    void setOptionFlag(bool skipBlankTexts) { skipBlankTexts_ = skipBlankTexts; }
    /// Whether CDATA, comments and the like are dropped; on at first.
    void setSkipClearTags(bool skip) { skipClearSections_ = skip; }
    /// A build stops with MaxMemoryReached and a partial tree once it has taken this many bytes; 0 is no limit.
    void setOptionValue(std::size_t maxBytes) { maxBytes_ = maxBytes; }
    /// Another size ends the life of the current tree.
    void setBlockSize(std::size_t bytes);
    /// Releases the memory and keeps the options.
    void clear();

    /// Builds the next element. When the enclosing element or the data ends first, the code is NoTagFound, and the
    /// tokenizer's isCutShort tells which. An end tag closes all elements up to the nearest of its name, with the
    /// code UnmatchedEndTag when that is not the innermost. After a tokenizer's error the handle is empty.
    DomNode readXMLElement(XMLJSONTokenizer& tokenizer, TokenizerError* error = nullptr);
    /// Builds everything up to the end of the data below a nameless root, and answers with that root, whatever it
    /// holds.
    DomNode readJSONEntry(XMLJSONTokenizer& tokenizer, TokenizerError* error = nullptr);
    /// Whether the last build, answered with NoTagFound, met a text at its top: a JSON text that is a single value,
    /// or an element that holds only text.
    bool foundOnlyText() const { return foundOnlyText_; }

private:
    enum class Extent { OneElement, AllData };

    /// An element whose content is being read, and where that content starts on the work stacks.
    struct OpenElement {
        DomNode::Data* node;
        std::size_t firstChild;
        std::size_t firstText;
        std::size_t firstClearSection;
    };

    struct WorkStacks {
        std::vector<OpenElement> open; ///< the root comes first
        std::vector<DomNode> children;
        std::vector<DomText> texts;
        std::vector<DomClearSection> clearSections;
        std::u16string pieces; ///< of a text that the tokenizer gives in pieces

        void clear();
    };

    DomNode build(XMLJSONTokenizer& tokenizer, Extent extent, TokenizerError* error);
    DomNode buildRoot(XMLJSONTokenizer& tokenizer, Extent extent);
    void readContent(XMLJSONTokenizer& tokenizer, Extent extent);
    void addLeaf(const XMLJSONTokenizer& tokenizer);
    void addText(const XMLJSONTokenizer& tokenizer);
    DomNode::Data* addChild(const XMLJSONTokenizer& tokenizer);
    std::span<const DomAttribute> copyAttributes(std::span<const TokenAttribute> attributes);
    void open(DomNode::Data* node);
    void closeInnermost();
    Status closeUpTo(std::u16string_view name);
    bool isAtTop() const { return stacks_.open.size() == 1; }
    template <typename T>
    std::span<const T> moveToArena(std::vector<T>& stack, std::size_t first);

    bool skipBlankTexts_ = true;
    bool skipClearSections_ = true;
    std::size_t maxBytes_ = 0;
    std::size_t blockSize_ = defaultBlockSize;

    NodeArena arena_{defaultBlockSize};
    ParseCode code_ = ParseCode::Ok;
    WorkStacks stacks_;
    DomNode::Data* topElement_ = nullptr; ///< the first element that the root holds
    bool foundOnlyText_ = false;
};
