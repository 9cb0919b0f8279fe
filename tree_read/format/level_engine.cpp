#include "tree_read/format/level_engine.h"

#include "common/markup/characters.h"
#include "common/text/string_cell.h"

#include <algorithm>
#include <cstring>

namespace tree_read {
namespace {

/// A level whose tag-name lists have taken this much starts its memory afresh.
constexpr std::size_t maxTagNameBytes = 0x4000000;

void appendCount(std::u16string& text, std::size_t count)
{
    if (count == 1) {
        text += u' ';
        return;
    }
    text += u'[';
    for (const QChar digit : QString::number(count))
        text += digit.unicode();
    text += u"] ";
}

/// isSameName, sooner for the names that are written alike, as they mostly are.
bool isNamed(DomNode node, std::u16string_view name)
{
    const std::u16string_view own = node.getName().view();
    return (own.size() == name.size() && std::memcmp(own.data(), name.data(), name.size() * sizeof(char16_t)) == 0) ||
           markup::isSameName(own, name);
}

} // namespace

LevelEngine::LevelEngine(std::vector<CompiledLevel> levels, TagNameForm form) : form_(form)
{
    for (CompiledLevel& compiled : levels) {
        Level& level = levels_.emplace_back();
        level.firstColumn = columnCount_;
        columnCount_ += compiled.cellCount();
        level.namesNewChild = findNewChildNames(compiled.fields);
        level.compiled = std::move(compiled);
    }
}

std::vector<char> LevelEngine::findNewChildNames(const std::vector<CompiledField>& fields)
{
    std::vector<char> found(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto namesOneChild = [](const CompiledField& field) {
            const auto& steps = field.path.steps();
            return !field.tagName && steps.size() == 1 && !steps.front().index;
        };
        const auto sameName = [&fields, i](const CompiledField& field) {
            return markup::isSameName(field.path.steps().front().name, fields[i].path.steps().front().name);
        };
        found[i] = namesOneChild(fields[i]) &&
                   std::none_of(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(i),
                                [&](const CompiledField& field) { return namesOneChild(field) && sameName(field); });
    }
    return found;
}

void LevelEngine::start(DomNode element, Cell* cells)
{
    Level& top = levels_.front();
    top.container = element;
    for (std::size_t i = 1; i < levels_.size(); ++i)
        fillMissing(levels_[i], cells);
    extract(top, element, cells);
    depth_ = 0;
    if (levels_.size() > 1) {
        depth_ = 1;
        descend(element, cells);
    }
}

bool LevelEngine::advance(Cell* cells)
{
    if (depth_ == 0)
        return false;
    Level* level = &levels_[depth_];
    while (level->nextIndex >= level->container.nChildNode()) {
        fillMissing(*level, cells);
        if (--depth_ == 0)
            return false;
        level = &levels_[depth_];
    }
    const DomNode element = level->container.getChildNodeAt(level->nextIndex);
    extract(*level, element, cells);
    level->nextIndex = nextMatch(*level, level->nextIndex + 1);
    if (depth_ + 1 < std::ssize(levels_)) {
        ++depth_;
        descend(element, cells);
    }
    return true;
}

void LevelEngine::fillMissing(Cell* cells)
{
    for (const Level& level : levels_)
        fillMissing(level, cells);
}

void LevelEngine::fillMissing(const Level& level, Cell* cells)
{
    std::fill_n(cells + level.firstColumn, level.compiled.cellCount(), missingTextCell);
}

/// Places the levels from depth_ down on their first elements below `element`, which is the current element of the
/// level above depth_.
void LevelEngine::descend(DomNode element, Cell* cells)
{
    for (;;) {
        Level& level = levels_[depth_];
        level.container = element.getChildNodeByPath(level.compiled.path);
        const std::size_t first = nextMatch(level, 0);
        if (first >= level.container.nChildNode()) {
            --depth_;
            return;
        }
        element = level.container.getChildNodeAt(first);
        extract(level, element, cells);
        level.nextIndex = nextMatch(level, first + 1);
        if (depth_ + 1 == std::ssize(levels_))
            return;
        ++depth_;
    }
}

/// The index of the first child from `from` on that the level takes, or the number of children.
std::size_t LevelEngine::nextMatch(const Level& level, std::size_t from) const
{
    const std::span children = level.container.children();
    if (level.compiled.subtagName.empty())
        return std::min(from, children.size());
    for (; from < children.size(); ++from) {
        if (children[from].getName().view() == level.compiled.subtagName)
            break;
    }
    return from;
}

void LevelEngine::extract(Level& level, DomNode element, Cell* cells)
{
    Cell* cell = cells + level.firstColumn;
    if (level.compiled.subtagColumn)
        *cell++ = element.getName().cell();
    if (level.tagNames.totalSizeAllocated() > maxTagNameBytes)
        level.tagNames.deepReset();
    else
        level.tagNames.reset();
    // Fields mostly name the children in the order they come in, so each first tries the child after the one that
    // the field before took. Every child before `next` is then the first of a name that an earlier field has, and
    // a field with a name of its own finds its first child from `next` on: when that is the one at `next`, it is
    // also the first of all. At the first miss the row goes on with the search from the start.
    const std::span children = element.children();
    std::size_t next = 0;
    bool inOrder = true;
    for (std::size_t i = 0; i < level.compiled.fields.size(); ++i) {
        const CompiledField& field = level.compiled.fields[i];
        if (inOrder && level.namesNewChild[i]) {
            const std::u16string_view name = field.path.steps().front().name;
            if (next < children.size() && isNamed(children[next], name)) {
                *cell++ = element.getValueOfChild(field.path, children[next++]).cell();
                continue;
            }
            inOrder = false;
        }
        *cell++ = field.tagName ? tagNameCell(level, element.getChildNodeByPath(field.path))
                                : element.getValueByPath(field.path).cell();
    }
}

Cell LevelEngine::tagNameCell(Level& level, DomNode element)
{
    if (element.isEmpty())
        return missingTextCell;
    if (element.nChildNode() == 0)
        return emptyTextCell;
    scratch_.clear();
    if (form_ == TagNameForm::Summary)
        describeSummary(element);
    else
        describeSequence(element);
    scratch_.pop_back(); // the blank after the last name
    return bytesFromQString(level.tagNames, Utf16View(scratch_));
}

void LevelEngine::describeSummary(DomNode element)
{
    names_.clear();
    for (const DomNode child : element.children())
        names_.push_back(child.getName().view());
    std::sort(names_.begin(), names_.end());
    for (auto run = names_.begin(); run != names_.end();) {
        const auto end = std::find_if(run, names_.end(), [run](std::u16string_view name) { return name != *run; });
        scratch_ += *run;
        appendCount(scratch_, static_cast<std::size_t>(end - run));
        run = end;
    }
}

void LevelEngine::describeSequence(DomNode element)
{
    const std::span children = element.children();
    for (std::size_t run = 0; run < children.size();) {
        const std::u16string_view name = children[run].getName().view();
        std::size_t end = run + 1;
        while (end < children.size() && children[end].getName().view() == name)
            ++end;
        scratch_ += name;
        appendCount(scratch_, end - run);
        run = end;
    }
}

} // namespace tree_read
