#pragma once

#include "common/markup/node_path.h"
#include "common/markup/tokenizer.h"

#include <varnoque/cell.h>

#include <span>

/// A name, text or value in a tree, or null for none. It is stored as a string cell, so it can be published as it is.
class DomText {
public:
    constexpr DomText() = default;
    /// The cell's length prefix must lie directly in front of `text`.
    constexpr DomText(const char16_t* text, std::size_t units) : text_(text), size_(units) {}

    bool isNull() const { return text_ == nullptr; }
    /// Empty for null.
    std::u16string_view view() const { return {text_, size_}; }
    QString toQString() const { return QStringView(view()).toString(); }
    /// The missing value for null.
    Cell cell() const { return isNull() ? missingTextCell : reinterpret_cast<Cell>(text_) - prefixSize(size_); }

private:
    const char16_t* text_ = nullptr;
    std::size_t size_ = 0;
};

struct DomAttribute {
    DomText name;
    DomText value;
};

struct DomClearSection {
    DomText content;
    ClearMarkers markers;
};

/// A handle on an element that a SubtreeBuilder has built. Handles and texts last until that builder's next build.
/// The empty handle is safe to use: it has no name and holds nothing. Names match without regard to case.
class DomNode {
public:
    /// What a handle points to.
    struct Data {
        DomText name;
        std::span<const DomNode> children;
        std::span<const DomText> texts;
        std::span<const DomAttribute> attributes;
        std::span<const DomClearSection> clearSections;
        bool selfClosing = false;
        bool processingInstruction = false;
    };

    DomNode() = default;
    explicit DomNode(const Data* data) : data_(data) {}
    static DomNode emptyNode() { return {}; }

    bool isEmpty() const { return data_ == &nothing; }
    /// Null for the root that holds what a build found besides, or in place of, one element.
    DomText getName() const { return data_->name; }
    bool isSelfClosing() const { return data_->selfClosing; }
    bool isProcessingInstruction() const { return data_->processingInstruction; }

    std::span<const DomNode> children() const { return data_->children; }
    std::span<const DomAttribute> attributes() const { return data_->attributes; }
    std::span<const DomClearSection> clearSections() const { return data_->clearSections; }

    std::size_t nChildNode() const { return children().size(); }
    std::size_t nText() const { return data_->texts.size(); }
    std::size_t nClear() const { return clearSections().size(); }
    std::size_t nAttribute() const { return attributes().size(); }
    std::size_t nElement() const { return nChildNode() + nText() + nClear() + nAttribute(); }

    DomNode getChildNodeAt(std::size_t index) const { return index < nChildNode() ? children()[index] : DomNode(); }
    DomText getText(std::size_t index = 0) const { return index < nText() ? data_->texts[index] : DomText(); }
    DomText getAttributeName(std::size_t index) const
    {
        return index < nAttribute() ? attributes()[index].name : DomText();
    }

    /// The first child of that name. With `next`, the search starts there and leaves it after the match.
    DomNode getChildNode(std::u16string_view name, std::size_t* next = nullptr) const;
    /// The value of the first attribute of that name; `next` as for getChildNode.
    DomText getAttribute(std::u16string_view name, std::size_t* next = nullptr) const;
    /// Counts the children of that name from 0; a negative `n` gives the last.
    DomNode getChildNodeNth(std::u16string_view name, qint64 n) const;

    DomNode getChildNodeByPath(const NodePath& path) const;
    /// The first that exists of: the first text of the element at `path`; the attribute that the last step names; the
    /// element's first clear section; the empty text, if the element has an end tag. A path that asks for presence
    /// gives "1" or "0", and the empty path this node's first text.
    DomText getValueByPath(const NodePath& path) const;
    /// What getValueByPath gives for a path of one step when `child` is the element that the step finds.
    DomText getValueOfChild(const NodePath& path, DomNode child) const;

private:
    DomNode follow(const NodePath::Step& step) const;
    DomNode follow(std::span<const NodePath::Step> steps) const;

    static const Data nothing;
    const Data* data_ = &nothing;
};
