#pragma once

#include "tests/support/action_test.h"

/// Makes Office packages with fixtures.py and looks into the results.
class OfficeTest : public ActionTest {
protected:
    /// Runs Python statements with the functions of fixtures.py at hand, in the test's folder.
    std::string py(const QString& statements, const QStringList& arguments = {}) const;
    /// The text of an entry of a package in the test's folder.
    std::string part(const QString& file, const QString& entry) const;
    /// What python-docx finds in a Word document: its paragraphs at any depth, one a line, then "table:" and the
    /// rows of each table, cells separated by "|".
    std::string wordText(const QString& file) const;
    /// Expects no fault that `against` does not have too, if OFFICE_CHECKER names a checker.
    void expectNoOfficeFaults(const QString& file, const QString& against) const;

    /// A Word document of paragraphs, each a Python list of runs: 'text' or ('text', 'b').
    void letter(const QString& file, const QString& paragraphs) const;
    /// The logs of the runs of the graph with the first, the second, ... write failing, one after the other.
    std::string logsOfFailedWrites(const QStringList& elements);

    /// A picture of one pixel.
    void picture(const QString& file) const;
};
