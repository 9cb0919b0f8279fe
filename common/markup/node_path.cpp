/*
 * Cuts a path at its separators, undoing the escapes on the way, and only then parses each piece
 * into a name and an index, so that an escaped slash never splits a step.
 */
#include "common/markup/node_path.h"

#include <algorithm>
#include <limits>

namespace {

constexpr char16_t separator = u'/';
constexpr char16_t escape = u'\\';

/// The steps as written, without their escapes.
std::vector<std::u16string> splitAtSeparators(QStringView path)
{
    std::vector<std::u16string> texts(1);
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path[i] == separator) {
            texts.emplace_back();
            continue;
        }
        // A backslash before any other character, or at the very end, stands for itself: "a\/b\c"
        // is one step named "a/b\c".
        if (path[i] == escape && i + 1 < path.size() && (path[i + 1] == escape || path[i + 1] == separator))
            ++i;
        texts.back() += path[i].unicode();
    }
    return texts;
}

NodePath::Step parseStep(std::u16string text, bool zeroBased)
{
    // The last bracket counts: "a[b[2]" has the name "a[b" and the index 2.
    const std::size_t bracket = text.rfind(u'[');
    if (bracket == text.npos)
        return {std::move(text), std::nullopt};
    return {text.substr(0, bracket), parseStepIndex(QStringView(text).sliced(bracket + 1), zeroBased)};
}

} // namespace

NodePath::NodePath(QStringView path, bool zeroBased)
{
    if (path.startsWith(separator))
        path = path.sliced(1);
    if (path.isEmpty())
        return;
    asksForPresence_ = path.endsWith(u'?');
    for (std::u16string& text : splitAtSeparators(path.chopped(asksForPresence_ ? 1 : 0)))
        steps_.push_back(parseStep(std::move(text), zeroBased));
}

qint64 parseStepIndex(QStringView text, bool zeroBased)
{
    constexpr qint64 largest = std::numeric_limits<int>::max();
    text = text.trimmed();
    const bool isNegative = text.startsWith(u'-');
    std::optional<qint64> number;
    for (const QChar digit : text.sliced(isNegative || text.startsWith(u'+') ? 1 : 0)) {
        if (digit < u'0' || digit > u'9')
            break;
        // Held at the largest int after each digit, so that a number of any length cannot
        // overflow.
        number = std::min(number.value_or(0) * 10 + digit.digitValue(), largest);
    }
    // Counting from 1, "[3]" gives 2 and "[0]" gives -1, the last; "[]" gives 0 either way.
    if (!number)
        return 0;
    // Counted from the end, -1 is the last in both ways of counting.
    return isNegative ? -*number : *number - (zeroBased ? 0 : 1);
}
