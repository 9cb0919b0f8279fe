/*
 * Rewrites a text in one forward pass by taking the marker occurrence that starts earliest each
 * time. The heap, which the caller owns, holds the next position of each marker still to be found.
 * After each step that marker is searched for again, and its entry sinks to its new place or is
 * popped when the text has no more of it.
 */
#include "office/format/marker_pass.h"

#include <algorithm>

namespace office {

void MarkerHeap::sort()
{
    // Ascending order already satisfies the heap order that replaceTop keeps. Markers that start
    // at the same position stay in list order.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.position < b.position; });
}

void MarkerHeap::replaceTop(std::size_t position, int marker)
{
    const std::size_t count = entries_.size();
    std::size_t hole = 0;
    // Entry 0 has the children 1 and 2, entry k the children 2k and 2k + 1.
    std::size_t child = 1;
    while (child < count) {
        if (child + 1 < count && entries_[child].position > entries_[child + 1].position)
            ++child;
        if (position <= entries_[child].position)
            break;
        entries_[hole] = entries_[child];
        hole = child;
        child = 2 * child;
    }
    entries_[hole] = {position, marker};
}

void MarkerHeap::pop()
{
    const Entry last = entries_.back();
    entries_.pop_back();
    if (!entries_.empty())
        replaceTop(last.position, last.marker);
}

Status replaceMarkers(std::string_view text, const std::vector<std::string>& markers, MarkerHeap& heap,
                      const MarkerRule& rule, const PartSink& write)
{
    heap.clear();
    for (int marker = 0; marker < std::ssize(markers); ++marker) {
        const std::string& name = markers[static_cast<std::size_t>(marker)];
        if (const std::size_t position = name.empty() ? text.npos : text.find(name); position != text.npos)
            heap.add(position, marker);
    }
    if (heap.empty())
        return write(text);
    heap.sort();

    std::size_t written = 0;
    while (!heap.empty()) {
        const int marker = heap.topMarker();
        const std::size_t position = heap.topPosition();
        const std::string& name = markers[static_cast<std::size_t>(marker)];
        // A skipped occurrence moves the search on by one character only, so "aa" in "aaa" is
        // found at 0 and again at 1.
        std::size_t searchFrom = position + 1;
        if (position >= written) {
            MarkerUse use = rule(marker, position, written);
            if (use.kind == MarkerUse::Kind::Stop)
                return Status::Failed;
            if (use.kind == MarkerUse::Kind::Replace) {
                // With written 10 and cut 7 the cut becomes 10: 7 - 10 would wrap around and write
                // the rest of the text.
                use.cut = std::max(use.cut, written);
                if (failed(write(text.substr(written, use.cut - written))) || failed(write(use.text)) ||
                    failed(write(use.shared)) || failed(write(use.tail)))
                    return Status::Failed;
                // resume has to lie past position, or the same occurrence comes up again, and not
                // past the end of the text, where the last substr throws.
                written = searchFrom = std::max(use.resume, use.cut);
            }
        } else {
            searchFrom = written;
        }
        if (const std::size_t next = text.find(name, searchFrom); next != text.npos)
            heap.replaceTop(next, marker);
        else
            heap.pop();
    }
    return write(text.substr(written));
}

} // namespace office
