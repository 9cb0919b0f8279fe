#pragma once

#include "tests/support/action_test.h"

/// Runs writeExcel on "book.xlsx" and looks at the result with Python.
class WorkbookTest : public ActionTest {
protected:
    static QString writeExcel(const QString& attributes = {}, const QString& children = {});
    RunResult write(const std::string& csv, const QString& types, const QString& attributes = {},
                    const QString& children = {});

    /// What openpyxl prints for `expression`, in which `book` is the workbook, `sheet` its first sheet, and
    /// `values(sheet)` the rows of a sheet.
    std::string inspect(const QString& expression, const QString& file = "book.xlsx") const;
    /// The text of an entry of "book.xlsx".
    std::string part(const QString& name) const;
    std::string sheetXml() const { return part("xl/worksheets/sheet1.xml"); }

    /// Makes "book.xlsx" with openpyxl: `statements` work on `book` and `sheet`, whose name is "Data".
    void makeBook(const QString& statements) const;
    /// Changes "book.xlsx": `statements` work on `parts`, the texts of its entries by name.
    void editParts(const QString& statements) const;

    /// Expects no fault that `source` does not have too, if OFFICE_CHECKER names a checker.
    void expectNoOfficeFaults(const QString& source = {}) const;
};
