#pragma once

#include <varnoque/status.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace office {

/// The next occurrence of each of several markers, smallest position on top.
class MarkerHeap {
public:
    explicit MarkerHeap(int capacity) { entries_.reserve(static_cast<std::size_t>(capacity)); }

    bool empty() const { return entries_.empty(); }
    std::size_t topPosition() const { return entries_.front().position; }
    int topMarker() const { return entries_.front().marker; }

    /// Drops every entry.
    void clear() { entries_.clear(); }
    /// Only before the first replaceTop or pop; sort() then makes the order.
    void add(std::size_t position, int marker) { entries_.push_back({position, marker}); }
    void sort();
    void replaceTop(std::size_t position, int marker);
    void pop();

private:
    struct Entry {
        std::size_t position;
        int marker;
    };

    std::vector<Entry> entries_;
};

/// What to do with one occurrence of a marker.
struct MarkerUse {
    enum class Kind {
        Replace, ///< write `text` in place of [cut, resume)
        Skip,    ///< leave the occurrence as it is
        Stop     ///< end the pass with a failure
    };

    Kind kind = Kind::Replace;
    std::size_t cut = 0;
    std::size_t resume = 0;
    /// What is written, in this order: a large replacement is shared, not copied for every occurrence.
    std::string text;
    std::string_view shared;
    std::string tail;
};

/// Decides on the marker `marker` at `position`; everything before `written` is already out, so the cut lies there
/// or later.
using MarkerRule = std::function<MarkerUse(int marker, std::size_t position, std::size_t written)>;
using PartSink = std::function<Status(std::string_view)>;

/// Replaces every occurrence of the markers (an empty one takes no part) in one forward pass over `text`, in text
/// order, writing the result slice by slice. An occurrence that starts inside a replaced range is looked for again
/// after it.
Status replaceMarkers(std::string_view text, const std::vector<std::string>& markers, MarkerHeap& heap,
                      const MarkerRule& rule, const PartSink& write);

} // namespace office
