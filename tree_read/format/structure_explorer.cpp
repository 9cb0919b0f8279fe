#include "tree_read/format/structure_explorer.h"

#include <QHash>
#include <QSet>

#include <algorithm>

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

struct ExplorerState {
    int baseIndex = 0;
    bool presenceFlags = false;
    QSet<QString> paths;
    bool noAttributes = false;
    QHash<QString, int> siblings;

    /// Without a prefix, `node` is the root of a structure, which adds no step.
    void collectPaths(const std::optional<QString>& prefix, DomNode node)
    {
        if (paths.size() > maxPaths)
            return;
        QString own;
        QString extended;
        int count = 0;
        if (prefix) {
            extended = *prefix + u'/' + escapedName(node.getName().view());
            count = siblings.value(extended);
            own = extended + u'[' + QString::number(count + baseIndex) + u']';
        }
        for (const DomNode child : node.children())
            collectPaths(own, child);
        if (prefix)
            siblings.insert(extended, count + 1);
        if (!own.isEmpty()) {
            if (node.nText() > 0 || node.nClear() > 0)
                paths.insert(own);
            else if (presenceFlags && node.nChildNode() == 0 && node.nAttribute() == 0)
                paths.insert(own + u'?');
        }
        if (noAttributes)
            return;
        const std::span attributes = node.attributes();
        for (auto attribute = attributes.rbegin(); attribute != attributes.rend(); ++attribute)
            paths.insert(own + u'/' + escapedName(attribute->name.view()));
    }
};

/// The end of the bracket group that starts at `start`, past its "]".
qsizetype groupEnd(const QString& text, qsizetype start)
{
    const qsizetype close = text.indexOf(u']', start);
    return close < 0 ? text.size() : close + 1;
}

QString replaceGroups(const QString& path, const QString& by)
{
    QString result;
    qsizetype from = 0;
    for (qsizetype open = path.indexOf(u'['); open >= 0; open = path.indexOf(u'[', from)) {
        result += QStringView(path).sliced(from, open - from);
        result += by;
        from = groupEnd(path, open);
    }
    return result + path.mid(from);
}

/// Drops the index of a step that holds the base index when no found path has a second element there.
QString withoutNeedlessIndexes(const QString& path, const QSet<QString>& found, const QString& base,
                               const QString& second)
{
    const QString everyBase = replaceGroups(path, base);
    QString result;
    qsizetype start = 1;
    qsizetype k = path.indexOf(u'[', 1);
    for (qsizetype j = everyBase.indexOf(u'['); j >= 0 && k >= 0; j = everyBase.indexOf(u'[', j + 1)) {
        const qsizetype end = groupEnd(path, k);
        if (QStringView(path).sliced(k, end - k) == base && path[k - 1] != u'/') {
            const QString other = everyBase.left(j) + second + everyBase.mid(groupEnd(everyBase, j));
            if (found.contains(other)) {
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
    ExplorerState state{.baseIndex = options.zeroBased ? 0 : 1,
                        .presenceFlags = options.presenceFlags,
                        .noAttributes = options.noAttributes};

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
            state.collectPaths(std::nullopt, root);
            rootText |= root.nText() > 0 && !QStringView(root.getText().view()).trimmed().isEmpty();
        }
        state.siblings.clear();
    }
    builder.setOptionValue(0);

    const QString base = options.zeroBased ? QStringLiteral("[0]") : QStringLiteral("[1]");
    const QString second = options.zeroBased ? QStringLiteral("[1]") : QStringLiteral("[2]");
    for (const QString& path : std::as_const(state.paths))
        outcome.paths.append(withoutNeedlessIndexes(path, state.paths, base, second));
    std::sort(outcome.paths.begin(), outcome.paths.end());
    if (rootText)
        outcome.paths.prepend(QString());
    return outcome;
}

} // namespace tree_read
