/*
 * Answers lookups by name, position or path on a finished tree, handing out handles and texts that
 * point into it. Named lookups share findNamed, and paths are walked by the two follow overloads.
 * A miss gives the empty handle, which can itself be searched, so a chain of steps needs no checks
 * in between.
 */
#include "common/markup/dom_node.h"

#include "common/markup/characters.h"

using namespace markup;

namespace {

/// A text of at most one character, laid out as the texts of a tree are.
struct ConstantText {
    // Puts the prefix at the odd offset 1, so that no padding comes between it and the two-byte
    // unit; DomText::cell counts back from the text to reach it.
    Byte unused = 0;
    Byte prefix;
    char16_t unit;

    constexpr explicit ConstantText(std::u16string_view text)
        : prefix(static_cast<Byte>(prefixEndBit + text.size() + 1)), unit(text.empty() ? u'\0' : text.front())
    {
    }

    operator DomText() const { return {&unit, unit == u'\0' ? 0u : 1u}; }
};

constexpr ConstantText emptyText(u"");
constexpr ConstantText absentText(u"0");
constexpr ConstantText presentText(u"1");

std::u16string_view nameOf(DomNode node)
{
    return node.getName().view();
}

std::u16string_view nameOf(const DomAttribute& attribute)
{
    return attribute.name.view();
}

template <typename T>
const T* findNamed(std::span<const T> items, std::u16string_view name, std::size_t* next)
{
    // A match at index 2 leaves `next` at 3, so repeated calls visit duplicates in order; a miss
    // leaves it as it was.
    for (std::size_t i = next ? *next : 0; i < items.size(); ++i) {
        if (!isSameName(nameOf(items[i]), name))
            continue;
        if (next)
            *next = i + 1;
        return &items[i];
    }
    return nullptr;
}

} // namespace

constinit const DomNode::Data DomNode::nothing{};

DomNode DomNode::getChildNode(std::u16string_view name, std::size_t* next) const
{
    const DomNode* child = findNamed(children(), name, next);
    return child ? *child : DomNode();
}

DomText DomNode::getAttribute(std::u16string_view name, std::size_t* next) const
{
    const DomAttribute* attribute = findNamed(attributes(), name, next);
    return attribute ? attribute->value : DomText();
}

DomNode DomNode::getChildNodeNth(std::u16string_view name, qint64 n) const
{
    DomNode last;
    std::size_t next = 0;
    // For "a" among the children a, b, a: n = 1 returns the third child, n = 2 runs out and gives
    // the empty handle, and n = -1 equals no count, so the last match is what remains.
    for (qint64 count = 0; const DomNode* child = findNamed(children(), name, &next); ++count) {
        if (count == n)
            return *child;
        last = *child;
    }
    return n < 0 ? last : DomNode();
}

DomNode DomNode::getChildNodeByPath(const NodePath& path) const
{
    return follow(path.steps());
}

[[gnu::flatten]] DomText DomNode::getValueByPath(const NodePath& path) const
{
    const std::span steps(path.steps());
    if (steps.empty())
        return getText();
    // The walk stops one step early because the last step may name an attribute of the parent
    // instead of a child.
    const DomNode parent = follow(steps.first(steps.size() - 1));
    if (parent.isEmpty())
        return {};
    return parent.getValueOfChild(path, parent.follow(steps.back()));
}

DomText DomNode::getValueOfChild(const NodePath& path, DomNode element) const
{
    const NodePath::Step& step = path.steps().back();
    if (path.asksForPresence())
        return element.isEmpty() ? absentText : presentText;
    if (element.nText() > 0)
        return element.getText();
    // A step with an index can only mean an element, so attributes are tried just for steps
    // without one.
    if (const DomText value = step.index ? DomText() : getAttribute(step.name); !value.isNull())
        return value;
    if (element.nClear() > 0)
        return element.clearSections().front().content;
    return element.isEmpty() || element.isSelfClosing() ? DomText() : DomText(emptyText);
}

DomNode DomNode::follow(const NodePath::Step& step) const
{
    if (!step.index)
        return getChildNode(step.name);
    if (!step.name.empty())
        return getChildNodeNth(step.name, *step.index);
    // With 3 children, -1 becomes 2, while -4 becomes -1 and finds nothing.
    const qint64 index = *step.index < 0 ? static_cast<qint64>(nChildNode()) + *step.index : *step.index;
    return index < 0 ? DomNode() : getChildNodeAt(static_cast<std::size_t>(index));
}

DomNode DomNode::follow(std::span<const NodePath::Step> steps) const
{
    DomNode node = *this;
    for (const NodePath::Step& step : steps)
        node = node.follow(step);
    return node;
}
