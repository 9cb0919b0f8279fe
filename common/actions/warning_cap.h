#pragma once

/// Counts the warnings of one kind, so that a bad file cannot flood the log.
class WarningCap {
public:
    enum class Turn {
        Report,
        ReportLast, ///< report it, and say that no more will be
        Suppress
    };

    /// `limit` warnings are reported, the last one included.
    explicit WarningCap(int limit) : limit_(limit) {}

    Turn next()
    {
        if (count_ == limit_)
            return Turn::Suppress;
        return ++count_ == limit_ ? Turn::ReportLast : Turn::Report;
    }

    void reset() { count_ = 0; }

private:
    int limit_;
    int count_ = 0;
};
