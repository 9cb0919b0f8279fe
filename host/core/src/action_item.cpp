/*
 * Gives actions their shared behaviour: handing rows along the pins, copying and saving themselves
 * as XML, and filling variables into names. Rows are pulled, not pushed: getNextRowFromInPin asks
 * the source's pullRow, which calls that action's row function until a row is ready, and that
 * function may pull from its own pins in turn. The run state in the shared globals ends this for
 * the whole chain.
 */
#include "parameter_values.h"
#include "paths.h"

#include <varnoque/action_item.h>
#include <varnoque/main_ui.h>

#include <QRegularExpression>
#include <QSet>

namespace {

/// The application takes a name that starts with ">" for a script. Of those, the stand-in knows sums of quoted texts
/// and variables, and turns them into its own form: `> "a"+B` into `a${B}`. Any other name stays as it is.
QString withoutExpression(const QString& name)
{
    // Group 1 is a quoted text, group 2 a variable.
    static const QString term = R"re(\s*(?:"([^"]*)"|(\w+))\s*)re";
    static const QRegularExpression sum(QRegularExpression::anchoredPattern(">" + term + "(?:\\+" + term + ")*"));
    static const QRegularExpression terms(term);
    if (!sum.match(name).hasMatch())
        return name;
    QString result;
    // `> "out_"+B+".txt"` gives `out_${B}.txt`. An empty `""` still counts as captured, so it adds
    // nothing instead of becoming a variable.
    for (const QRegularExpressionMatch& match : terms.globalMatch(name))
        result += match.hasCaptured(1) ? match.captured(1) : "${" + match.captured(2) + "}";
    return result;
}

} // namespace

ActionItem::ActionItem(const XMLNode& node, GlobalParameters* globals, ActionRole role, ActionGroup group)
    : globals_(globals), role_(role), group_(group), idx_(xmltoi(node.getAttribute("idx"), -1)),
      inputPinCount_(role == ActionRole::Writer ? 1 : 0)
{
}

ActionItem::~ActionItem() = default;

UpdateClassWidget* ActionItem::createPanel(QWidget* /*parent*/)
{
    return nullptr;
}

QPixmap ActionItem::icon(int /*size*/) const
{
    return {};
}

void ActionItem::addPinIn()
{
    if (variableInputPins_)
        ++inputPinCount_;
}

// Leaves sources_ alone; sourceOfPin hides an entry past the pin count.
void ActionItem::removePinIn()
{
    if (variableInputPins_ && inputPinCount_ > 0)
        --inputPinCount_;
}

ActionItem* ActionItem::clone()
{
    QString element;
    QTextStream stream(&element);
    saveXML(stream, typeName());
    if (globals_ == nullptr)
        return newFromXML(XMLNode::parse(element.toUtf8()), nullptr);

    // What was just saved has the newest defaults, whatever the version of the document that the action came from.
    GlobalParameters newest(globals_->workingDir());
    // `newest` dies with this call, so the copy must be pointed at the lasting globals before it
    // is returned.
    ActionItem* copy = newFromXML(XMLNode::parse(element.toUtf8()), &newest);
    copy->globals_ = globals_;
    return copy;
}

bool ActionItem::isNewFile(const XMLNode& node)
{
    return xmltob(node.getAttribute("newFile"));
}

ActionItem* ActionItem::sourceOfPin(int pin) const
{
    return pin >= 0 && pin < inputPinCount_ && pin < std::ssize(sources_) ? sources_[pin] : nullptr;
}

OneRow* ActionItem::getNextRowFromInPin(int pin)
{
    ActionItem* source = sourceOfPin(pin);
    return source == nullptr ? nullptr : source->pullRow();
}

// A row published by the call that also reports Finished is still delivered; the next pull then
// answers null. Once the run has stopped, even a ready row is withheld.
OneRow* ActionItem::pullRow()
{
    rowReady_ = false;
    while (!rowReady_ && !finished_ && globals_->isRunning())
        finished_ = rowFunction_(*this) == RowResult::Finished;
    return rowReady_ && globals_->isRunning() ? &outputRow_ : nullptr;
}

// A writer with fixed pins and no columns of its own yet answers with those of its first source,
// which may ask its source in turn.
const OneRow& ActionItem::outputColumns() const
{
    const bool passesRowsOn = role_ == ActionRole::Writer && !variableInputPins_;
    const ActionItem* source = sourceOfPin(0);
    return passesRowsOn && source != nullptr && outputRow_.columnCount() == 0 ? source->outputColumns() : outputRow_;
}

QString ActionItem::expandString(const QString& text) const
{
    return globals_ == nullptr ? text : substitute(text, globals_->variables);
}

QString ActionItem::expandFile(const QString& name) const
{
    return absolutePath(globals_, expandString(name));
}

QString ActionItem::expandOutputFile(const QString& name, const QString& splitValue) const
{
    // A copy, so that the split value never enters the graph's own variables; it hides one of the
    // same name.
    QHash<QString, QString> variables = globals_ == nullptr ? QHash<QString, QString>() : globals_->variables;
    variables.insert(splitValueVariable.toString(), splitValue);
    // The script form must go first, because it yields the ${NAME} marks that substitute fills.
    return absolutePath(globals_, substitute(withoutExpression(name), variables));
}

// Leaves the start tag open, so that further attributes can follow.
void ActionItem::saveAI(QTextStream& stream, const QString& name, double version)
{
    savedVersion_ = version;
    stream << '<' << name;
    if (idx_ >= 0)
        stream << " idx='" << idx_ << '\'';

    QStringList from;
    for (int pin = 0; pin < std::ssize(sources_); ++pin)
        from.append(sourceOfPin(pin) == nullptr ? QString() : QString::number(sourceOfPin(pin)->idx_));
    // Only trailing gaps go, since the position in the list is the pin number: sources 3, none, 5,
    // none are saved as "3,,5".
    while (!from.isEmpty() && from.last().isEmpty())
        from.removeLast();
    if (!from.isEmpty())
        stream << " from='" << from.join(u',') << '\'';
}

// An empty `columns` means all columns of the row. Names that differ only in case do not collide.
Status doCheckNameCollision(const OneRow& row, bool check, ActionItem& action, const std::vector<int>& columns,
                            const QString& fileName)
{
    if (!check)
        return Status::Ok;

    QStringList names = columns.empty() ? row.getColNamesDeep() : QStringList();
    for (const int column : columns)
        names.append(row.colName(column));

    QSet<QString> seen;
    QStringList repeated;
    for (const QString& name : names) {
        // Lists each name once however often it recurs: A, B, A, A reports A.
        if (seen.contains(name) && !repeated.contains(name))
            repeated.append(name);
        seen.insert(name);
    }
    if (repeated.isEmpty())
        return Status::Ok;

    MainUI::addLog(LogLevel::Error,
                   QString("ERROR writing to file '%1': column name collision: several columns are named '%2'")
                       .arg(fileName, repeated.join("', '")));
    action.raiseErrorFlag();
    // Makes pullRow answer null in every action that shares these globals.
    action.globals()->setRunState(RunState::StoppedOnError);
    return Status::Failed;
}
