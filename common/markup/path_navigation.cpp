/*
 * Moves a tokenizer forward to the start tag that a path names, without building a tree. The
 * climbs at the head of the path come first; then each step is matched against the children of the
 * element matched before it, and a child that does not fit is read past whole. Tokens are not
 * given back, so a failed search leaves the tokenizer where it stopped.
 */
#include "common/markup/characters.h"
#include "common/markup/node_path.h"
#include "common/markup/tokenizer.h"

#include <QVarLengthArray>

using namespace markup;

namespace {

constexpr QChar separator = u'/';
constexpr QStringView climbPrefix = u"../";

struct Step {
    std::u16string_view name;
    qint64 index = 0;  ///< counted from 0; a negative one never matches
    qint64 passed = 0; ///< elements of this name that were passed over in the current parent

    /// Whether the element that has just started is the one looked for.
    bool accepts(std::u16string_view elementName)
    {
        if (!isSameName(name, elementName))
            return false;
        // For index 2 the first two elements of the name are counted and the third is accepted.
        if (passed == index)
            return true;
        ++passed;
        return false;
    }
};

using Steps = QVarLengthArray<Step, 8>;

std::size_t takeClimbPrefixes(QStringView& path)
{
    if (path.startsWith(separator))
        path = path.sliced(1);
    std::size_t count = 0;
    for (; path.startsWith(climbPrefix); ++count)
        path = path.sliced(climbPrefix.size());
    return count;
}

Steps splitSteps(QStringView path, bool zeroBased)
{
    Steps steps;
    if (path.isEmpty())
        return steps;
    for (const QStringView text : path.tokenize(separator)) {
        // Unless the piece ends in a closing bracket, all of it is the name, as in "a[2".
        const qsizetype bracket = text.endsWith(u']') ? text.lastIndexOf(u'[') : -1;
        Step step{std::u16string_view(text.utf16(), bracket < 0 ? text.size() : bracket)};
        if (bracket >= 0)
            step.index = parseStepIndex(text.sliced(bracket + 1), zeroBased);
        steps.append(step);
    }
    return steps;
}

} // namespace

bool XMLJSONTokenizer::goToPath(QStringView path, bool zeroBased, TokenizerError* error)
{
    const auto notFound = [this, error](ParseCode code) {
        if (error)
            *error = errorHere(code);
        return false;
    };
    if (error)
        *error = {};
    if (failed(climb(takeClimbPrefixes(path))))
        return notFound(errorCode_);

    Steps steps = splitSteps(path, zeroBased);
    for (qsizetype matched = 0; matched < steps.size();) {
        const TokenCode token = nextToken();
        if (token >= TokenCodeEndOfData)
            return notFound(errorCode_);
        if (token == TokenCodeEnd) {
            // The parent ended before the first step was found, which HTML mode lets pass as a
            // success.
            if (matched == 0)
                return htmlMode_ || notFound(ParseCode::UnexpectedEndTag);
            // The element matched last has ended without this step. Its own count stays as it was,
            // so with "a/b" a second a is searched when the first holds no b.
            steps[matched--].passed = 0;
        } else if (token == TokenCodeStart) {
            if (steps[matched].accepts(text_))
                ++matched;
            else if (failed(climb(1)))
                return notFound(errorCode_);
        }
    }
    return true;
}

/// Reads to the end of that many enclosing elements. An end tag also closes what was left open inside its element.
Status XMLJSONTokenizer::climb(std::size_t levels)
{
    climbStack_.clear();
    while (levels > 0) {
        const TokenCode token = nextToken();
        if (token >= TokenCodeEndOfData)
            return Status::Failed;
        if (token == TokenCodeStart) {
            climbStack_.push(text_);
        } else if (token == TokenCodeEnd) {
            // With b and c open, the end tag of b takes both off the stack and no level is passed.
            // One that matches no name there empties the stack and counts as the end of an
            // enclosing element.
            bool closesInnerElement = false;
            while (!closesInnerElement && !climbStack_.empty())
                closesInnerElement = isSameName(climbStack_.pop(), text_);
            if (!closesInnerElement)
                --levels;
        }
    }
    return Status::Ok;
}
