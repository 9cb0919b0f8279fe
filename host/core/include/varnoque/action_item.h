#pragma once

#include <varnoque/global_parameters.h>
#include <varnoque/one_row.h>
#include <varnoque/status.h>
#include <varnoque/xml_node.h>

#include <QDateTime>
#include <QPixmap>

#include <atomic>

class ActionItem;
class QWidget;
class UpdateClassWidget;

enum class RowResult { Continue = 0, Finished = 1 };

/// Called again and again during a run. Each call publishes one row at most.
using RowFunction = RowResult (*)(ActionItem&);

enum class ActionRole { Reader = 1, Writer = 2 };
/// The shelf of the application's catalogue on which an action stands.
enum class ActionGroup { Input = 0, Output = 2, ColumnStore = 3 };

/// A node of a graph, with any number of input pins and one output pin.
///
/// A run is init, installRunFunction, calls of the row function, and close. The engine calls close on every action,
/// also on one whose init failed or never came and on one that has closed itself.
class VARNOQUE_API ActionItem {
public:
    static constexpr float unknownCompletion = -1;

    /// `globals` is null for an action that belongs to no graph yet; such an action is not run.
    ActionItem(const XMLNode& node, GlobalParameters* globals, ActionRole role, ActionGroup group);
    ActionItem(const ActionItem&) = delete;
    ActionItem& operator=(const ActionItem&) = delete;

    virtual QString typeName() const = 0;
    /// Null for an action without a panel.
    virtual UpdateClassWidget* createPanel(QWidget* parent);
    virtual QPixmap icon(int size) const;
    virtual void addPinIn();
    virtual void addPinOut() {}
    virtual void removePinIn();
    virtual void removePinOut() {}
    virtual QString description() const = 0;
    virtual void showHelp() const {}
    virtual QStringList getFileTypes() const { return {}; }
    virtual QStringList getTags() const { return {}; }
    virtual QStringList getKeywords() const { return {}; }
    virtual QStringList getAlternativeNames() const { return {}; }
    /// A new action with the same parameters. The caller owns it.
    virtual ActionItem* clone();
    virtual void saveXML(QTextStream& stream, const QString& name) = 0;
    virtual Status init() { return Status::Ok; }
    virtual Status close() { return Status::Ok; }
    virtual RowFunction installRunFunction() = 0;
    /// Releases whatever waits inside the action. Called from another thread, at any moment of a run.
    virtual void wakeAll() {}
    /// From 0 to 1, or unknownCompletion. Called from another thread, at any moment of a run.
    virtual float computeCompletion() const { return unknownCompletion; }
    virtual bool completionIn2Pass() const { return false; }
    virtual bool canRunInParallel() const { return false; }
    virtual bool fullTableRequiredToComputeMetas() const { return false; }
    virtual QString getHDFile() const { return {}; }
    virtual QDateTime getHDTime() const { return {}; }
    virtual void clearHDFile() {}
    virtual ~ActionItem();
    /// A new action of this type from a saved element. The caller owns it.
    virtual ActionItem* newFromXML(XMLNode node, GlobalParameters* globals) const = 0;

    int getIdx() const { return idx_; }
    ActionRole role() const { return role_; }
    ActionGroup group() const { return group_; }
    GlobalParameters* globals() const { return globals_; }
    /// Whether the element stands for a file that was just dropped on the graph, rather than for a saved action.
    static bool isNewFile(const XMLNode& node);

    int inputPinCount() const { return inputPinCount_; }
    void setInputPinCount(int count) { inputPinCount_ = count; }

    /// Null when the pin is exhausted or unconnected, and when the run has stopped: the run state tells which.
    OneRow* getNextRowFromInPin(int pin);
    OneRow* getOutputRowForOutputPin(int /*pin*/) { return &outputRow_; }
    void setRowReadyForOutput(int /*pin*/) { rowReady_ = true; }
    /// The row whose columns this action's table has. A reader may know them although it has published nothing.
    const OneRow& outputColumns() const;

    /// Replaces every ${NAME} that is a variable of the graph.
    QString expandString(const QString& text) const;
    /// Like expandString, and makes the name absolute. The empty name stays empty.
    QString expandFile(const QString& name) const;
    /// Like expandFile, with ${SplitVal} standing for `splitValue`. Also takes `> "a"+SplitVal+".txt"`.
    QString expandOutputFile(const QString& name, const QString& splitValue) const;

    // The engine lowers both flags before init.
    bool warningFlag() const { return warningFlag_; }
    bool errorFlag() const { return errorFlag_; }
    void raiseWarningFlag() { warningFlag_ = true; }
    void raiseErrorFlag() { errorFlag_ = true; }

    /// The oldest document version that holds what saveXML last wrote.
    double savedVersion() const { return savedVersion_; }

protected:
    /// Opens the action's element and leaves the start tag open for further attributes.
    void saveAI(QTextStream& stream, const QString& name, double version);
    /// The action that feeds the pin, or null.
    ActionItem* sourceOfPin(int pin) const;

    RowFunction rowFunction_ = nullptr;
    /// Set by actions that gather the tables of a varying number of pins instead of passing rows on.
    bool variableInputPins_ = false;

private:
    friend class Engine;
    friend class VarnoqueGraph;

    OneRow* pullRow();

    GlobalParameters* globals_;
    ActionRole role_;
    ActionGroup group_;
    int idx_;
    int inputPinCount_;
    std::vector<ActionItem*> sources_;
    double savedVersion_ = 0;

    OneRow outputRow_;
    bool rowReady_ = false;
    bool finished_ = false;
    std::atomic<bool> warningFlag_ = false;
    std::atomic<bool> errorFlag_ = false;
};

/// With `check`, looks for a name that stands twice among `columns` of the row (empty: all of them). Such a name is
/// logged as an error about `fileName`, raises the action's error flag and stops the run.
VARNOQUE_API Status doCheckNameCollision(const OneRow& row, bool check, ActionItem& action,
                                         const std::vector<int>& columns, const QString& fileName);
