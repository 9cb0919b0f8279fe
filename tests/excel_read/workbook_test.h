#pragma once

#include "tests/support/panel_test.h"

#include <QMap>

/// The parts of a package, by entry name.
using Parts = QMap<QString, QString>;

struct Sheet {
    QString name;
    /// Lines of comma-separated values; an empty field is no cell, an empty line no row.
    QString values;
};

inline const QString firstWorksheet = "xl/worksheets/sheet1.xml";

/// The content of sheetData for such lines.
QString rowsOf(const QString& values);
QString worksheetOf(const QString& rows, const QString& afterRows = {});
/// The least that makes a workbook of these sheets.
Parts partsOf(const QList<Sheet>& sheets);
/// Likewise for one sheet with this content of sheetData.
Parts partsWithRows(const QString& rows);

/// How the parts of a package are written.
enum class PartBytes { Utf8, Utf16BigEndian, Utf16LittleEndian, Utf16BigEndianWithMark, Utf16LittleEndianWithMark };

class WorkbookTest : public PanelTest {
protected:
    void writePackage(const QString& name, const Parts& parts, PartBytes bytes = PartBytes::Utf8) const;
    /// An .xls file, or a package for every other name.
    void writeWorkbook(const QString& name, const QList<Sheet>& sheets) const;
    /// Runs Python statements that fill `book`, an xlwt workbook, and saves it.
    void writeXls(const QString& name, const QString& statements) const;

    /// Runs readExcel over a package of these parts, "book.xlsx".
    RunResult readPackage(const Parts& parts, const QString& attributes = {}, const QString& children = {});
    /// The path as messages show it.
    std::string quotedPath(const QString& name) const { return '\'' + path(name).toStdString() + '\''; }
};
