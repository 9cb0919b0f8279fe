/*
 * Picks the wanted children of a JSON element out of the token stream and keeps the first text of
 * each as a cell. A level must pass suits before an object is built from it; then each read or
 * readEntry is followed by publish, which copies the cells out. Both reads go through build, which
 * clears the previous element's state, finds the start of the element if it has one, and leaves
 * the content to readContent.
 */
#include "tree_read/format/child_fields.h"

#include "common/markup/characters.h"

#include <stdexcept>

namespace tree_read {
namespace {

bool namesOneChild(const CompiledField& field)
{
    const std::vector<NodePath::Step>& steps = field.path.steps();
    return !field.tagName && !field.path.asksForPresence() && steps.size() == 1 && !steps.front().index;
}

} // namespace

bool ChildFields::suits(const std::vector<CompiledLevel>& levels)
{
    // A level without fields passes too; its reads then match no child.
    return levels.size() == 1 && std::all_of(levels.front().fields.begin(), levels.front().fields.end(), namesOneChild);
}

ChildFields::ChildFields(const CompiledLevel& level) : subtagColumn_(level.subtagColumn)
{
    // Relies on suits: a path without steps would make front() invalid. Fields a, B, A give the
    // children a and B and the indices 0, 1, 0.
    for (const CompiledField& field : level.fields) {
        const std::u16string& name = field.path.steps().front().name;
        const auto child = std::find_if(children_.begin(), children_.end(), [&name](const std::u16string& known) {
            return markup::isSameName(known, name);
        });
        // Must come before push_back, which invalidates the iterator. For a new name the distance
        // to the end is the index it is about to get.
        childOfField_.push_back(static_cast<int>(child - children_.begin()));
        if (child == children_.end())
            children_.push_back(name);
    }
    values_.resize(children_.size());
    found_.resize(children_.size());
}

ParseCode ChildFields::read(JSONTokenizer& tokenizer)
{
    return build(tokenizer, Extent::OneElement);
}

ParseCode ChildFields::readEntry(JSONTokenizer& tokenizer)
{
    return build(tokenizer, Extent::AllData);
}

ParseCode ChildFields::build(JSONTokenizer& tokenizer, Extent extent)
{
    // Published texts were copied into this arena, so they have to be used before the next read.
    arena_.startOver();
    forgetValues();
    elementName_ = missingTextCell;
    foundOnlyText_ = false;
    ParseCode code = ParseCode::Ok;
    try {
        // All the data has no start token of its own, so nothing is skipped and the element name
        // stays missing.
        code = extent == Extent::AllData ? ParseCode::Ok : readUpToElement(tokenizer);
        if (code == ParseCode::Ok)
            code = readContent(tokenizer, extent);
    } catch (const std::bad_alloc&) {
        code = ParseCode::OutOfMemory;
    } catch (const std::length_error&) {
        code = ParseCode::OutOfMemory;
    }
    // Values read before a tokenizer error are dropped, while those before an early end of the
    // data are kept.
    if (tokenizer.lastToken() == TokenCodeError) {
        forgetValues();
        elementName_ = missingTextCell;
        foundOnlyText_ = false;
    }
    return code;
}

/// Reads up to and including the start of the element. What stands before it counts only for foundOnlyText.
ParseCode ChildFields::readUpToElement(JSONTokenizer& tokenizer)
{
    for (;;) {
        switch (tokenizer.nextToken()) {
        case TokenCodeStart:
            // A text before the element no longer matters once an element is found.
            foundOnlyText_ = false;
            elementName_ = arena_.copyText(tokenizer.tokenText()).cell();
            return ParseCode::Ok;
        case TokenCodeText:
            foundOnlyText_ = true;
            break;
        case TokenCodeError:
            return tokenizer.errorCode();
        case TokenCodeEnd: // the enclosing element ends
        case TokenCodeEndOfData:
            return ParseCode::NoTagFound;
        default:
            break;
        }
    }
}

/// Reads the content of the element up to and including its end, or, of the nameless element that holds all the
/// data, up to the end of the data.
ParseCode ChildFields::readContent(JSONTokenizer& tokenizer, Extent extent)
{
    int depth = 1; // of the tokens below the element
    int child = noChild;
    // True means that no text is awaited; only the start of a wanted child clears it.
    bool textFound = true;
    bool hasChildren = false;
    bool hasTexts = false;
    for (;;) {
        // Most members hold a single value, which the tokenizer reads with them in one step.
        if (depth == 1) {
            if (const std::optional<JSONTokenizer::ScalarMember> member = tokenizer.readScalarMember()) {
                hasChildren = true;
                takeValue(member->name, member->value);
                continue;
            }
        }
        switch (tokenizer.nextToken()) {
        case TokenCodeStart:
            // Deeper elements only move the depth. For {"a":{"b":1}} the 1 comes at depth 3, so a
            // keeps the empty text.
            if (++depth != 2)
                break;
            hasChildren = true;
            child = findChild(tokenizer.tokenText());
            // The test for noChild must come first, as it would index found_ with -1. Since
            // exchange marks the name as seen, a second child of that name is ignored.
            if (child != noChild && !std::exchange(found_[child], true)) {
                values_[child] = tokenizer.isSelfClosing() ? missingTextCell : emptyTextCell;
                textFound = false;
            } else {
                child = noChild;
            }
            break;
        case TokenCodeText:
            hasTexts |= depth == 1;
            // Only the first text directly in the child counts, even if trimming leaves nothing of
            // it.
            if (depth == 2 && !std::exchange(textFound, true) && child != noChild)
                values_[child] = arena_.copyText(markup::trimBlanks(tokenizer.tokenText())).cell();
            break;
        case TokenCodeEnd:
            // With AllData the depth of 1 stands for no start token, so an end that brings it to 0
            // has no partner.
            if (--depth == 0)
                return extent == Extent::OneElement ? ParseCode::Ok : ParseCode::UnmatchedEndTag;
            if (depth == 1)
                child = noChild;
            break;
        case TokenCodeError:
            return tokenizer.errorCode();
        case TokenCodeEndOfData:
            // Inside the element, what was read counts.
            if (extent == Extent::OneElement || depth > 1)
                return ParseCode::UnmatchedEndTag;
            // Data that is a lone text sets this and gives NoTagFound; empty data gives the same
            // code without it.
            foundOnlyText_ = !hasChildren && hasTexts;
            return hasChildren ? ParseCode::Ok : ParseCode::NoTagFound;
        default:
            break;
        }
    }
}

void ChildFields::takeValue(std::u16string_view name, std::u16string_view value)
{
    const int child = findChild(name);
    // Shares found_ with the slower path, so the first child wins whichever way each was read.
    if (child != noChild && !std::exchange(found_[child], true))
        values_[child] = arena_.copyText(markup::trimBlanks(value)).cell();
}

int ChildFields::searchChild(std::u16string_view name)
{
    // Runs when the child at hint_ isn't spelled exactly like the name. With children a, b, c, the
    // name "C" gives 2 and takes the hint back to 0; a miss leaves the hint alone.
    for (int i = 0; i < static_cast<int>(children_.size()); ++i) {
        if (markup::isSameName(children_[i], name))
            return takeChild(i);
    }
    return noChild;
}

void ChildFields::forgetValues()
{
    std::fill(values_.begin(), values_.end(), missingTextCell);
    std::fill(found_.begin(), found_.end(), false);
}

void ChildFields::publish(Cell* cells) const
{
    // The caller provides one cell for each field, plus one in front if the level has a subtag
    // column. Fields that share a child get the same cell.
    if (subtagColumn_)
        *cells++ = elementName_;
    for (const int child : childOfField_)
        *cells++ = values_[child];
}

} // namespace tree_read
