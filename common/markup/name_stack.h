#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

/// Copies of the names of the open elements, in one buffer that only grows.
class NameStack {
public:
    bool empty() const { return starts_.empty(); }

    void clear()
    {
        starts_.clear();
        used_ = 0;
    }

    void push(std::u16string_view name)
    {
        if (used_ + name.size() > units_.size())
            units_.resize(2 * (used_ + name.size()));
        std::copy(name.begin(), name.end(), units_.data() + used_);
        starts_.push_back(used_);
        used_ += name.size();
    }

    /// The name lasts until the next push.
    std::u16string_view pop()
    {
        const std::u16string_view name(units_.data() + starts_.back(), used_ - starts_.back());
        used_ = starts_.back();
        starts_.pop_back();
        return name;
    }

private:
    std::vector<char16_t> units_;
    std::vector<std::size_t> starts_;
    std::size_t used_ = 0;
};
