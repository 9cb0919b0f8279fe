/*
 * Builds a tree from the tokens of a tokenizer, in an arena that each build starts over, which
 * ends the tree before it. The children, texts and clear sections of all open elements wait on
 * shared stacks, and each open element remembers how high these were when it began. Closing an
 * element moves everything above those marks into the arena as its own arrays, so elements must be
 * closed from the innermost outwards. Problems are gathered as a code, which build turns into the
 * caller's error together with the tokenizer's position.
 */
#include "common/markup/subtree_builder.h"

#include "common/markup/characters.h"

#include <stdexcept>

using namespace markup;

void SubtreeBuilder::setBlockSize(std::size_t bytes)
{
    // The new size is stored first because clear makes the arena with it. Setting the same size
    // again keeps the memory and the last tree.
    if (std::exchange(blockSize_, bytes) != bytes)
        clear();
}

void SubtreeBuilder::clear()
{
    arena_ = NodeArena(blockSize_);
    stacks_ = {};
}

DomNode SubtreeBuilder::readXMLElement(XMLJSONTokenizer& tokenizer, TokenizerError* error)
{
    return build(tokenizer, Extent::OneElement, error);
}

DomNode SubtreeBuilder::readJSONEntry(XMLJSONTokenizer& tokenizer, TokenizerError* error)
{
    return build(tokenizer, Extent::AllData, error);
}

DomNode SubtreeBuilder::build(XMLJSONTokenizer& tokenizer, Extent extent, TokenizerError* error)
{
    DomNode result;
    code_ = ParseCode::Ok;
    try {
        result = buildRoot(tokenizer, extent);
    } catch (const std::bad_alloc&) {
        // The result is still the empty node here. What the broken build left on the stacks is
        // cleared when the next one starts.
        code_ = ParseCode::OutOfMemory;
    } catch (const std::length_error&) {
        code_ = ParseCode::OutOfMemory;
    }
    if (error)
        *error = code_ == ParseCode::Ok ? TokenizerError() : tokenizer.errorHere(code_);
    return result;
}

DomNode SubtreeBuilder::buildRoot(XMLJSONTokenizer& tokenizer, Extent extent)
{
    arena_.startOver();
    stacks_.clear();
    topElement_ = nullptr;
    foundOnlyText_ = false;
    open(new (arena_.allocate<DomNode::Data>()) DomNode::Data);
    // Taken now, since closing the root removes it from the open elements; the node itself stays
    // in the arena.
    const DomNode root(stacks_.open.front().node);

    readContent(tokenizer, extent);
    // Only a tokenizer error discards the tree. After an unmatched end tag or at the memory limit,
    // what was read is still closed and returned beside the code, provided that the root has a
    // child.
    if (tokenizer.lastToken() == TokenCodeError) {
        code_ = tokenizer.errorCode();
        return {};
    }
    // The root is closed here as well, and has no children or texts to show before that.
    while (!stacks_.open.empty())
        closeInnermost();

    if (root.nChildNode() == 0) {
        foundOnlyText_ = root.nText() > 0;
        code_ = code_ == ParseCode::Ok ? ParseCode::NoTagFound : code_;
        return {};
    }
    // Whatever text stood beside it, the element that a build was asked for is the result.
    const bool unwraps = extent == Extent::OneElement && unwrapSingleRoot && topElement_ != nullptr;
    return unwraps ? DomNode(topElement_) : root;
}

[[gnu::flatten]] void SubtreeBuilder::readContent(XMLJSONTokenizer& tokenizer, Extent extent)
{
    // Checked between tokens, so the tree can pass the limit by what one token needs and by the
    // arrays made when the open elements are closed. Zero means no limit.
    while (maxBytes_ == 0 || arena_.bytesInUse() < maxBytes_) {
        const TokenCode token = tokenizer.nextToken();
        if (token == TokenCodeStart) {
            DomNode::Data* child = addChild(tokenizer);
            // Must be asked before the child is opened. Processing instructions do not come this
            // way, so one that stands before the element is never taken for it.
            if (isAtTop() && topElement_ == nullptr)
                topElement_ = child;
            open(child);
        } else if (token == TokenCodeEnd) {
            // The surrounding element ended before any element was found in it.
            if (isAtTop() && extent == Extent::OneElement) {
                code_ = ParseCode::NoTagFound;
                return;
            }
            // The closing has to come first, as it decides whether the top is reached. Stopping
            // there leaves whatever follows the element for the next read.
            if (failed(closeUpTo(tokenizer.tokenText())) || (isAtTop() && extent == Extent::OneElement))
                return;
        } else if (token < TokenCodeEndOfData) {
            addLeaf(tokenizer);
        } else {
            code_ = isAtTop() ? code_ : ParseCode::UnmatchedEndTag;
            return;
        }
    }
    code_ = ParseCode::MaxMemoryReached;
}

void SubtreeBuilder::addLeaf(const XMLJSONTokenizer& tokenizer)
{
    const std::u16string_view text = tokenizer.tokenText();
    if (tokenizer.lastToken() == TokenCodeText) {
        addText(tokenizer);
    } else if (tokenizer.lastToken() == TokenCodeClear) {
        if (!skipClearSections_)
            stacks_.clearSections.push_back({arena_.copyText(text), tokenizer.clearMarkers()});
    } else if (!skipProcessingInstructions) {
        // It is a child that is never opened, so it takes no content and waits for no end tag.
        addChild(tokenizer)->processingInstruction = true;
    }
}

/// A long run of blanks comes in pieces, which make one text. Being blank, they matter only where texts are not
/// trimmed.
void SubtreeBuilder::addText(const XMLJSONTokenizer& tokenizer)
{
    const std::u16string_view text = tokenizer.tokenText();
    const bool blankOnly = tokenizer.isBlankOnly();
    if (blankOnly && tokenizer.textGoesOn()) [[unlikely]] {
        if (!trimTexts)
            stacks_.pieces.append(text);
        return;
    }
    // The pieces before were all blank, so the last one decides for the whole text: two blanks
    // followed by " x" are kept as three blanks and an x, or as "x" when trimmed.
    const bool kept = !skipBlankTexts_ || !blankOnly;
    if (!stacks_.pieces.empty()) [[unlikely]] {
        stacks_.pieces.append(text);
        if (kept)
            stacks_.texts.push_back(arena_.copyText(stacks_.pieces));
        stacks_.pieces.clear();
    } else if (kept) {
        stacks_.texts.push_back(arena_.copyText(trimTexts ? trimBlanks(text) : text));
    }
}

DomNode::Data* SubtreeBuilder::addChild(const XMLJSONTokenizer& tokenizer)
{
    auto* node = new (arena_.allocate<DomNode::Data>()) DomNode::Data;
    node->name = arena_.copyText(tokenizer.tokenText());
    node->selfClosing = tokenizer.isSelfClosing();
    if (!tokenizer.attributes().empty())
        node->attributes = copyAttributes(tokenizer.attributes());
    stacks_.children.emplace_back(node);
    return node;
}

std::span<const DomAttribute> SubtreeBuilder::copyAttributes(std::span<const TokenAttribute> attributes)
{
    // Reserved in one go before the texts are copied, so that the attributes lie side by side.
    DomAttribute* const copies = arena_.allocate<DomAttribute>(attributes.size());
    DomAttribute* copy = copies;
    for (const auto& [name, value] : attributes) {
        new (copy++)
            DomAttribute{arena_.copyText(name), arena_.copyText(trimAttributeValues ? trimBlanks(value) : value)};
    }
    return {copies, attributes.size()};
}

void SubtreeBuilder::open(DomNode::Data* node)
{
    // The node is already on the stack of its parent's children, so its own begin above it: a
    // third child gets 3 as its first index, not 2.
    stacks_.open.push_back({node, stacks_.children.size(), stacks_.texts.size(), stacks_.clearSections.size()});
}

/// Fails when no open element has that name; all of them are closed then.
Status SubtreeBuilder::closeUpTo(std::u16string_view name)
{
    while (!isAtTop()) {
        // Compared before closing, which takes the element off the stack. In "<a><b></a>" b is
        // closed first and leaves its code behind, then a matches and reading goes on.
        const bool matches = isSameName(stacks_.open.back().node->name.view(), name);
        closeInnermost();
        if (matches)
            return Status::Ok;
        code_ = ParseCode::UnmatchedEndTag;
    }
    code_ = ParseCode::UnmatchedEndTag;
    return Status::Failed;
}

void SubtreeBuilder::closeInnermost()
{
    const OpenElement& element = stacks_.open.back();
    element.node->children = moveToArena(stacks_.children, element.firstChild);
    element.node->texts = moveToArena(stacks_.texts, element.firstText);
    element.node->clearSections = moveToArena(stacks_.clearSections, element.firstClearSection);
    stacks_.open.pop_back();
}

template <typename T>
std::span<const T> SubtreeBuilder::moveToArena(std::vector<T>& stack, std::size_t first)
{
    const std::size_t count = stack.size() - first;
    if (count == 0)
        return {};
    T* const items = arena_.allocate<T>(count);
    // Filled from the back as the stack is popped, which keeps the order: with p, q, r and first
    // 1, r goes to place 1, q to place 0, and p stays for the outer element.
    for (std::size_t i = count; i > 0; --i) {
        new (items + i - 1) T(stack.back());
        stack.pop_back();
    }
    return {items, count};
}

void SubtreeBuilder::WorkStacks::clear()
{
    // Clearing the vectors keeps their capacity for the next build.
    open.clear();
    children.clear();
    texts.clear();
    clearSections.clear();
    pieces.clear();
}
