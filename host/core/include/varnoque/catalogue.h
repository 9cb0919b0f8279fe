#pragma once

#include <varnoque/action_item.h>

/// The actions that a graph can use: those of a plug-in, and the host's own readCSV and writeCSV.
class VARNOQUE_API ActionCatalogue {
public:
    /// Loads the plug-in from the lib folder beside the program's. Throws std::runtime_error.
    ActionCatalogue();

    /// One action of each of the plug-in's types, in the order of their indexes.
    const std::vector<std::unique_ptr<ActionItem>>& pluginActions() const { return pluginActions_; }
    /// The plug-in's index of each of pluginActions.
    const std::vector<int>& pluginIndexes() const { return pluginIndexes_; }
    /// Null when no action has the element's name.
    std::unique_ptr<ActionItem> create(const XMLNode& element, GlobalParameters* globals) const;

    static QString pluginPath();

private:
    std::vector<std::unique_ptr<ActionItem>> pluginActions_;
    std::vector<int> pluginIndexes_;
    std::vector<std::unique_ptr<ActionItem>> hostActions_;
};
