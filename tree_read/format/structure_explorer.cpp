#include "tree_read/format/structure_explorer.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace tree_read {
namespace {

/// A structure may take this much memory; what lies beyond is not explored.
constexpr std::size_t memoryCap = 20971530;
/// Once this many paths have been found, no further element is explored.
constexpr qsizetype maxPaths = 30000;

QString escapedName(std::u16string_view name)
{
    QString text = QStringView(name).toString();
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'/', QStringLiteral("\\/"));
    return text;
}

class ExplorerState {
public:
    ExplorerState(int baseIndex, bool presenceFlags, bool noAttributes)
        : baseIndex_(baseIndex), presenceFlags_(presenceFlags), noAttributes_(noAttributes)
    {
    }

    QSet<QString> paths;

    /// Adds the paths below the root of a structure, which adds no step. Nesting may be of any depth.
    void collectPaths(DomNode root)
    {
        if (paths.size() > maxPaths)
            return;
        path_.clear();
        open_.clear();
        open_.push_back({root, 0, 0, {}});
        while (!open_.empty()) {
            Element& element = open_.back();
            if (element.nextChild == element.node.nChildNode()) {
                close(element);
                path_.truncate(element.pathLength);
                open_.pop_back();
                continue;
            }
            const DomNode child = element.node.getChildNodeAt(element.nextChild++);
            if (paths.size() > maxPaths)
                continue;
            // The index counts the earlier children of the same name.
            const QString name = escapedName(child.getName().view());
            const int index = element.namesSeen[name]++;
            const qsizetype pathLength = path_.size();
            path_ += u'/' + name + u'[' + QString::number(index + baseIndex_) + u']';
            open_.push_back({child, 0, pathLength, {}});
        }
    }

private:
    struct Element {
        DomNode node;
        std::size_t nextChild;
        qsizetype pathLength; ///< of the path of the element that holds it
        QHash<QString, int> namesSeen;
    };

    /// Adds the paths that an element gives of its own, once its children have given theirs.
    void close(const Element& element)
    {
        const DomNode node = element.node;
        if (open_.size() > 1) {
            if (node.nText() > 0 || node.nClear() > 0)
                paths.insert(path_);
            else if (presenceFlags_ && node.nChildNode() == 0 && node.nAttribute() == 0)
                paths.insert(path_ + u'?');
        }
        if (noAttributes_)
            return;
        for (const DomAttribute& attribute : node.attributes())
            paths.insert(path_ + u'/' + escapedName(attribute.name.view()));
    }

    int baseIndex_;
    bool presenceFlags_;
    bool noAttributes_;
    QString path_; ///< of the innermost open element
    std::vector<Element> open_;
};

/// The end of the bracket group that starts at `start`, past its "]".
qsizetype groupEnd(const QString& text, qsizetype start)
{
    const qsizetype close = text.indexOf(u']', start);
    return close < 0 ? text.size() : close + 1;
}

/// A path with every bracket group replaced by `by`, and where the groups that were not `by` already now start.
struct Groups {
    QString replaced;
    QList<qsizetype> changed;
};

Groups replaceGroups(const QString& path, const QString& by)
{
    Groups groups;
    qsizetype from = 0;
    for (qsizetype open = path.indexOf(u'['); open >= 0; open = path.indexOf(u'[', from)) {
        groups.replaced += QStringView(path).sliced(from, open - from);
        from = groupEnd(path, open);
        if (QStringView(path).sliced(open, from - open) != by)
            groups.changed.append(groups.replaced.size());
        groups.replaced += by;
    }
    groups.replaced += QStringView(path).sliced(from);
    return groups;
}

/// For the found paths whose groups all hold the base index but one, which holds the second: where that group starts,
/// by the path with the base index in every group.
using SecondIndexes = QHash<QString, QSet<qsizetype>>;

SecondIndexes secondIndexes(const QSet<QString>& found, const QString& base, const QString& second)
{
    SecondIndexes seconds;
    for (const QString& path : found) {
        const Groups groups = replaceGroups(path, base);
        if (groups.changed.size() == 1 && QStringView(path).mid(groups.changed.front(), second.size()) == second)
            seconds[groups.replaced].insert(groups.changed.front());
    }
    return seconds;
}

/// Drops the index of a step that holds the base index when no found path has a second element there.
QString withoutNeedlessIndexes(const QString& path, const SecondIndexes& seconds, const QString& base)
{
    const QString everyBase = replaceGroups(path, base).replaced;
    const QSet<qsizetype> none;
    const QSet<qsizetype>& repeated = seconds.contains(everyBase) ? *seconds.find(everyBase) : none;
    QString result;
    qsizetype start = 1;
    qsizetype k = path.indexOf(u'[', 1);
    for (qsizetype j = everyBase.indexOf(u'['); j >= 0 && k >= 0; j = everyBase.indexOf(u'[', j + 1)) {
        const qsizetype end = groupEnd(path, k);
        if (QStringView(path).sliced(k, end - k) == base && path[k - 1] != u'/') {
            if (repeated.contains(j)) {
                k = path.indexOf(u'[', k + 1);
            } else {
                result += QStringView(path).sliced(start, k - start);
                start = end;
                k = path.indexOf(u'[', start);
            }
        } else {
            k = path.indexOf(u'[', k + 1);
        }
    }
    return result + path.mid(start);
}

} // namespace

QString withoutTbody(QString path)
{
    path.replace(QStringLiteral("/tbody/"), QStringLiteral("/"), Qt::CaseInsensitive);
    if (path.endsWith(u"/tbody", Qt::CaseInsensitive))
        path.chop(6);
    if (path.startsWith(u"tbody/", Qt::CaseInsensitive))
        path.remove(0, 6);
    return path;
}

ExploreOutcome exploreStructurePaths(XMLJSONTokenizer& tokenizer, SubtreeBuilder& builder,
                                     const ExploreOptions& options)
{
    ExploreOutcome outcome;
    ExplorerState state(options.zeroBased ? 0 : 1, options.presenceFlags, options.noAttributes);

    if (!options.oneJSONPerRow) {
        QString path = options.levelPath.trimmed();
        if (tokenizer.isHtmlMode())
            path = withoutTbody(path);
        TokenizerError error;
        if (!tokenizer.goToPath(path, options.zeroBased, &error)) {
            const bool missing = error.code == ParseCode::Ok || error.code == ParseCode::UnmatchedEndTag;
            outcome.failure = missing ? ExploreOutcome::Failure::PathNotFound : ExploreOutcome::Failure::StructureError;
            outcome.error = error;
            return outcome;
        }
    }

    builder.setOptionValue(memoryCap);
    bool rootText = false;
    for (int i = 0; i < options.structureCount;) {
        if (options.oneJSONPerRow && tokenizer.lastToken() != TokenCodeNone &&
            tokenizer.skipChar() != XMLJSONTokenizer::Skipped::Character)
            break;
        TokenizerError error;
        const DomNode root = options.oneJSONPerRow ? builder.readJSONEntry(tokenizer, &error)
                                                   : builder.readXMLElement(tokenizer, &error);
        if (error.code == ParseCode::NoTagFound) {
            if (options.oneJSONPerRow)
                continue; // a blank line
            break;
        }
        if (error.code == ParseCode::MaxMemoryReached) {
            ++outcome.cutStructures;
        } else if (error.code != ParseCode::Ok && error.code != ParseCode::UnmatchedEndTag) {
            builder.setOptionValue(0);
            outcome.failure = ExploreOutcome::Failure::StructureError;
            outcome.error = error;
            return outcome;
        }
        ++i;
        if (options.tagName.isEmpty() || QStringView(root.getName().view()) == options.tagName) {
            state.collectPaths(root);
            rootText |= root.nText() > 0 && !QStringView(root.getText().view()).trimmed().isEmpty();
        }
    }
    builder.setOptionValue(0);

    const QString base = options.zeroBased ? QStringLiteral("[0]") : QStringLiteral("[1]");
    const QString second = options.zeroBased ? QStringLiteral("[1]") : QStringLiteral("[2]");
    const SecondIndexes seconds = secondIndexes(state.paths, base, second);
    for (const QString& path : std::as_const(state.paths))
        outcome.paths.append(withoutNeedlessIndexes(path, seconds, base));
    std::sort(outcome.paths.begin(), outcome.paths.end());
    if (rootText)
        outcome.paths.prepend(QString());
    return outcome;
}

} // namespace tree_read
