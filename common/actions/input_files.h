#pragma once

#include <QStringList>

/// The files of one run, in the order of reading, and which of them is being read.
class InputFiles {
public:
    /// What a pattern that matches nothing stands for.
    enum class NoMatch { NoFile, MissingFile };

    InputFiles() = default;
    explicit InputFiles(QStringList paths) : paths_(std::move(paths)) {}
    /// The files of an expanded name or wildcard pattern. MissingFile lists the pattern itself when none matches.
    static InputFiles matching(const QString& pattern, NoMatch noMatch);

    int count() const { return static_cast<int>(paths_.size()); }
    int index() const { return index_; }
    bool atEnd() const { return index_ >= count(); }
    /// The full path; empty at the end.
    QString current() const { return paths_.value(index_); }
    void advance() { ++index_; }

    /// The fraction of all files that is done when `fraction` of the current one is.
    float overallProgress(float fraction) const;

private:
    QStringList paths_;
    int index_ = 0;
};
