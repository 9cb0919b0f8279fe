#pragma once

#include <QStringView>

#include <optional>
#include <string>
#include <vector>

/// A path from a node downwards, taken apart once for any number of lookups.
///
/// Steps are separated by '/'; in a name, "\/" stands for a slash and "\\" for a backslash. `name` selects the first
/// child of that name, `name[n]` the nth (the last when n lies before the first) and `[n]` the nth of all children,
/// where `[-1]` is the last and `[-2]` the one before it. A '?' at the end asks whether the node exists.
class NodePath {
public:
    struct Step {
        std::u16string name;
        /// Counted from 0; a negative one counts from the end, -1 being the last.
        std::optional<qint64> index;
    };

    NodePath() = default;
    explicit NodePath(QStringView path, bool zeroBased = true);

    const std::vector<Step>& steps() const { return steps_; }
    bool asksForPresence() const { return asksForPresence_; }

private:
    std::vector<Step> steps_;
    bool asksForPresence_ = false;
};

/// Reads what follows the '[' of a step and counts it from 0, or from the end when it is negative. Without a number it
/// is the first.
qint64 parseStepIndex(QStringView text, bool zeroBased);
