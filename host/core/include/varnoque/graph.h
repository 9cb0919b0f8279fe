#pragma once

#include <varnoque/catalogue.h>

/// A graph document: its actions, joined by their pins, and its settings.
class VARNOQUE_API VarnoqueGraph {
public:
    /// File names in the document are relative to `folder`. Throws GraphError.
    VarnoqueGraph(const QByteArray& document, const QString& folder, const ActionCatalogue& catalogue);

    GlobalParameters& globals() { return globals_; }
    /// In document order.
    const std::vector<std::unique_ptr<ActionItem>>& actions() const { return actions_; }
    /// Null when no action has that index.
    ActionItem* action(int idx) const;

    /// The actions that feed no other, in document order.
    std::vector<ActionItem*> sinks() const;
    /// The action and all that feeds it, each after its sources.
    static std::vector<ActionItem*> upstreamOf(ActionItem& action);
    /// The action that feeds a pin, or null.
    static ActionItem* sourceOf(const ActionItem& action, int pin) { return action.sourceOfPin(pin); }

    QByteArray toXML();

    /// Warns once for each value that the run will not take as the document seems to mean: a number parameter that
    /// holds no number, and a ${NAME} that no variable fills. Call it once the variables are set.
    void warnOfDoubtfulValues() const;

private:
    VarnoqueGraph(const XMLNode& root, const QString& folder, const ActionCatalogue& catalogue);

    void addAction(const XMLNode& element, const ActionCatalogue& catalogue);
    void connect(ActionItem& target, const XMLNode& element);
    ActionItem* findSource(QStringView reference, const ActionItem& target, qint64 line) const;
    ActionItem* consumerOf(const ActionItem& source) const;
    void numberUnnumbered();
    static void warnOfUnreadAttributes(const ActionItem& action, const XMLNode& element);
    void warnOfDoubtfulValues(const ActionItem& action, const XMLNode& element, const QString& parameter) const;

    GlobalParameters globals_;
    /// The document as it was loaded, whose elements remember how the actions read them.
    XMLNode document_;
    std::vector<std::unique_ptr<ActionItem>> actions_;
};
