/*
 * Builds the graph of actions from its XML document, checks the connections and writes the graph
 * back as XML. The constructor creates one action per child of the root, so actions_ and those
 * children match by index, which later passes rely on. Links are plain pointers in the target's
 * sources_, one per pin, while actions_ owns the actions. findSource() refuses a second consumer
 * for an output and refuses circles, so the links form trees that upstreamOf() can walk without an
 * end check. Errors in the structure throw GraphError; doubtful parameters only lead to a warning
 * in the log.
 */
#include "parameter_values.h"

#include <varnoque/graph.h>
#include <varnoque/main_ui.h>

#include <algorithm>

namespace {

double versionOf(const XMLNode& root)
{
    if (root.getName() != "graph")
        throw GraphError(root.line(), QString("the root element is <%1>, not <graph>").arg(root.getName()));
    const QStringView text = root.getAttribute("version");
    bool ok = true;
    // A document without a version counts as the newest one; a version that is present must be a
    // number.
    const double version = text.isNull() ? newestDocumentVersion : text.toDouble(&ok);
    if (!ok)
        throw GraphError(root.line(), QString("the version '%1' is no number").arg(text));
    return version;
}

int parseIdx(QStringView text, qint64 line)
{
    bool ok = false;
    const int idx = text.trimmed().toInt(&ok);
    // Negative numbers are refused because a negative idx_ marks an action that has no number yet.
    if (!ok || idx < 0)
        throw GraphError(line, QString("'%1' is not the number of an action").arg(text));
    return idx;
}

} // namespace

VarnoqueGraph::VarnoqueGraph(const QByteArray& document, const QString& folder, const ActionCatalogue& catalogue)
    : VarnoqueGraph(XMLNode::parse(document), folder, catalogue)
{
}

VarnoqueGraph::VarnoqueGraph(const XMLNode& root, const QString& folder, const ActionCatalogue& catalogue)
    : globals_(folder, versionOf(root)), document_(root)
{
    // Every action must exist before the first connection is made, since a 'from' may name an
    // action that stands later in the document.
    for (const XMLNode& element : root.children())
        addAction(element, catalogue);
    for (std::size_t i = 0; i < actions_.size(); ++i)
        connect(*actions_[i], root.children()[i]);
    // Numbers are given out after connecting, so a 'from' cannot happen to hit a number that the
    // document never gave. The warnings come last: by then 'idx' and 'from' have been read, and
    // each action has a number to show.
    numberUnnumbered();
    for (std::size_t i = 0; i < actions_.size(); ++i)
        warnOfUnreadAttributes(*actions_[i], root.children()[i]);
}

ActionItem* VarnoqueGraph::action(int idx) const
{
    const auto found =
        std::find_if(actions_.begin(), actions_.end(), [idx](const auto& action) { return action->getIdx() == idx; });
    return found == actions_.end() ? nullptr : found->get();
}

std::vector<ActionItem*> VarnoqueGraph::sinks() const
{
    QSet<const ActionItem*> feeding;
    for (const auto& action : actions_) {
        // Unconnected pins put a null into the set, which does no harm because no action in the
        // list is null.
        for (int pin = 0; pin < std::ssize(action->sources_); ++pin)
            feeding.insert(action->sourceOfPin(pin));
    }
    std::vector<ActionItem*> sinks;
    for (const auto& action : actions_) {
        if (!feeding.contains(action.get()))
            sinks.push_back(action.get());
    }
    return sinks;
}

// Depth first, with each source ahead of the action it feeds: if A feeds pin 0 and B feeds pin 1
// of C, the result is A, B, C. No action appears twice, because an output has at most one
// consumer.
std::vector<ActionItem*> VarnoqueGraph::upstreamOf(ActionItem& action)
{
    std::vector<ActionItem*> chain;
    for (int pin = 0; pin < std::ssize(action.sources_); ++pin) {
        if (ActionItem* source = action.sourceOfPin(pin)) {
            const std::vector<ActionItem*> branch = upstreamOf(*source);
            chain.insert(chain.end(), branch.begin(), branch.end());
        }
    }
    chain.push_back(&action);
    return chain;
}

QByteArray VarnoqueGraph::toXML()
{
    QString elements;
    QTextStream stream(&elements);
    double version = globals_.documentVersion();
    for (const auto& action : actions_) {
        stream << "  ";
        action->saveXML(stream, action->typeName());
        // An action may need a newer version than the document had, so the root element can only
        // be written after the loop, with the highest version met.
        version = std::max(version, action->savedVersion());
    }
    // Both values go into a single arg() call, which does not search inserted text again; a "%1"
    // within a parameter therefore survives.
    return QString("<graph version='%1'>\n%2</graph>\n").arg(QString::number(version), elements).toUtf8();
}

void VarnoqueGraph::addAction(const XMLNode& element, const ActionCatalogue& catalogue)
{
    // The lookup sees only the actions added so far, so the second of two equal numbers is the one
    // reported. An element without idx passes and is numbered later.
    if (const QStringView idx = element.getAttribute("idx"); !idx.isNull() && action(parseIdx(idx, element.line())))
        throw GraphError(element.line(), QString("two actions have the idx %1").arg(idx));
    std::unique_ptr<ActionItem> added = catalogue.create(element, &globals_);
    if (!added)
        throw GraphError(element.line(), QString("unknown action '%1'").arg(element.getName()));
    actions_.push_back(std::move(added));
}

void VarnoqueGraph::connect(ActionItem& target, const XMLNode& element)
{
    // The position in the list is the pin: "3,,5" connects action 3 to pin 0 and action 5 to pin
    // 2, and stores null for pin 1.
    for (const QStringView reference : element.getAttribute("from").split(u',')) {
        const qsizetype pin = std::ssize(target.sources_);
        ActionItem* source = findSource(reference, target, element.line());
        // Stored before the next reference is looked up, so in "4,4" the second 4 is refused as
        // used twice.
        target.sources_.push_back(source);
        // Too many sources are no error: the extra one stays in sources_, and sinks() still counts
        // it as feeding something.
        if (source != nullptr && pin >= target.inputPinCount()) {
            MainUI::addLog(
                LogLevel::Warning,
                QString("Warning: line %1: with these parameters %2 has no input pin %3 for action %4 to feed")
                    .arg(QString::number(element.line()), target.typeName(), QString::number(pin), reference));
        }
    }
}

/// Null for an empty reference, which leaves a pin unconnected.
ActionItem* VarnoqueGraph::findSource(QStringView reference, const ActionItem& target, qint64 line) const
{
    if (reference.trimmed().isEmpty())
        return nullptr;
    ActionItem* source = action(parseIdx(reference, line));
    if (source == nullptr)
        throw GraphError(line, QString("'from' names action %1, which does not exist").arg(reference));
    if (consumerOf(*source) != nullptr)
        throw GraphError(line, QString("the output of action %1 is used twice").arg(reference));
    // Follows the single chain of consumers down from the target. Say action 1 has from='3' and
    // action 2 has from='1', both already connected: when action 3 then asks for 2, the walk goes
    // 3, 1, 2 and meets the source. An action that names itself is caught at the first step.
    for (const ActionItem* downstream = &target; downstream != nullptr; downstream = consumerOf(*downstream)) {
        if (downstream == source)
            throw GraphError(line, QString("'from' is circular: action %1 would feed itself").arg(reference));
    }
    return source;
}

/// The action whose `from` names `source`, or null.
ActionItem* VarnoqueGraph::consumerOf(const ActionItem& source) const
{
    const auto found = std::find_if(actions_.begin(), actions_.end(), [&source](const auto& action) {
        // A linear search through the sources of the actions is enough to find the one consumer,
        // as findSource() lets no second one in.
        return std::find(action->sources_.begin(), action->sources_.end(), &source) != action->sources_.end();
    });
    return found == actions_.end() ? nullptr : found->get();
}

/// An attribute that neither the action nor the host asked for while loading is a parameter that nobody knows, most
/// likely a misspelt one, whose value would silently be replaced by the default.
void VarnoqueGraph::warnOfUnreadAttributes(const ActionItem& action, const XMLNode& element)
{
    for (const QString& name : element.unreadAttributes()) {
        MainUI::addLog(LogLevel::Warning, QString("Warning: line %1: %2 (action %3) has no parameter '%4', which is "
                                                  "ignored")
                                              .arg(QString::number(element.line()), action.typeName(),
                                                   QString::number(action.getIdx()), name));
    }
}

void VarnoqueGraph::warnOfDoubtfulValues() const
{
    // Variables are taken as they stand at the time of the call, so one that is set later is still
    // reported as unfilled.
    for (std::size_t i = 0; i < actions_.size(); ++i)
        warnOfDoubtfulValues(*actions_[i], document_.children()[i], {});
}

/// Looks at the element and at those inside it. `parameter` names the child of the action that holds the element, if
/// any: its texts are that parameter's.
void VarnoqueGraph::warnOfDoubtfulValues(const ActionItem& action, const XMLNode& element,
                                         const QString& parameter) const
{
    const auto warn = [&](const QString& what) {
        MainUI::addLog(LogLevel::Warning, QString("Warning: line %1: %2 (action %3) %4")
                                              .arg(QString::number(element.line()), action.typeName(),
                                                   QString::number(action.getIdx()), what));
    };
    const auto warnOfNoNumber = [&](const QString& name, const QString& value) {
        // A fraction or an exponent where an integer is read: the action takes the digits before it.
        const QString what = holdsNumber(value) ? "no whole number" : "no number";
        warn(QString("has '%1' for parameter '%2', which is %3").arg(value, name, what));
    };
    const auto warnOfUnfilled = [&](const QString& name, const QString& value) {
        QStringList unfilled;
        substitute(value, globals_.variables, &unfilled);
        // Not a mistake in the document: this variable has no value until the run provides one.
        unfilled.removeAll(splitValueVariable);
        for (const QString& variable : unfilled)
            warn(QString("has ${%1} in parameter '%2', which no variable fills").arg(variable, name));
    };

    for (const QString& name : element.attributesWithoutNumber())
        warnOfNoNumber(name, element.getAttribute(name).toString());
    const QStringList wholeNumberTexts = element.wholeNumberTextAttributes();
    for (const QString& name : element.numberTextAttributes()) {
        QStringList unfilled;
        // The check is made on the text after substitution, so "${N}" with N set to "12x" is
        // reported as '12x'.
        const QString value = substitute(element.getAttribute(name).toString(), globals_.variables, &unfilled);
        const bool isNumber = wholeNumberTexts.contains(name) ? holdsWholeNumber(value) : holdsNumber(value);
        // While a variable is unfilled, the text cannot be judged as a number; the check for
        // unfilled variables below reports it instead, which avoids two warnings for one cause.
        if (unfilled.isEmpty() && !isNumber)
            warnOfNoNumber(name, value);
    }
    for (const auto& [name, value] : element.attributes())
        warnOfUnfilled(name, value);
    if (!parameter.isEmpty())
        warnOfUnfilled(parameter, element.getText());

    // The name of the action's direct child is handed down unchanged, so text nested deeper is
    // still reported under that parameter.
    for (const XMLNode& child : element.children())
        warnOfDoubtfulValues(action, child, parameter.isEmpty() ? child.getName() : parameter);
}

void VarnoqueGraph::numberUnnumbered()
{
    int next = 1;
    for (const auto& unnumbered : actions_) {
        if (unnumbered->idx_ >= 0)
            continue;
        // If 1 and 3 are taken, two unnumbered actions get 2 and 4. `next` is not raised after a
        // number is given: the lookup then finds the action that just received it and moves on.
        while (action(next) != nullptr)
            ++next;
        unnumbered->idx_ = next;
    }
}
