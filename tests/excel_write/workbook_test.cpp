/*
 * Builds graph elements for writeExcel and leaves the reading and changing of workbooks to short
 * Python scripts, whose standard output comes back as the text to compare. The scripts and the
 * optional checker work on the same "book.xlsx", so a workbook must have been made or written
 * before it is inspected, edited or checked.
 */
#include "workbook_test.h"

QString WorkbookTest::writeExcel(const QString& attributes, const QString& children)
{
    // Both texts go into one arg() call, so a "%2" inside the attributes stays as it is, where
    // chained calls would replace it.
    return QString("<writeExcel fileNameDestination='book.xlsx' %1>%2</writeExcel>").arg(attributes, children);
}

RunResult WorkbookTest::write(const std::string& csv, const QString& types, const QString& attributes,
                              const QString& children)
{
    return run({table(csv, types), writeExcel(attributes, children)});
}

std::string WorkbookTest::inspect(const QString& expression, const QString& file) const
{
    // The expression lands inside print(..., end=''), so the result carries no added line break.
    // values() turns dates into text, so they print plainly and not as datetime(...).
    return python(R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
def values(sheet): return [[str(v) if hasattr(v, 'year') else v for v in row] for row in sheet.values]
print()" + expression +
                      ", end='')",
                  {file});
}

std::string WorkbookTest::part(const QString& name) const
{
    return python("import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile('book.xlsx').read(sys.argv[1]))",
                  {name});
}

void WorkbookTest::makeBook(const QString& statements) const
{
    // Statements must start at column zero, as they join the top level of the script.
    python("import openpyxl\nbook = openpyxl.Workbook()\nsheet = book.active\nsheet.title = 'Data'\n" + statements +
           "\nbook.save('book.xlsx')");
}

void WorkbookTest::editParts(const QString& statements) const
{
    // The entries are all read before the book is opened again with 'w', which empties it.
    // change() fails the script if its pattern matches nothing, so an edit cannot silently do
    // nothing. Entries are decoded as text, so a book with binary parts does not suit.
    python(R"(
import re, zipfile
with zipfile.ZipFile('book.xlsx') as z: parts = {name: z.read(name).decode() for name in z.namelist()}
def change(name, pattern, replacement):
    parts[name], count = re.subn(pattern, replacement, parts[name])
    assert count, pattern
)" + statements +
           R"(
with zipfile.ZipFile('book.xlsx', 'w') as z:
    for name, text in parts.items(): z.writestr(name, text)
)");
}

void WorkbookTest::expectNoOfficeFaults(const QString& source) const
{
    const QString checker = qEnvironmentVariable("OFFICE_CHECKER");
    if (checker.isEmpty())
        return;
    const ProgramResult result = runProgram(checker, source.isEmpty() ? QStringList{"book.xlsx"}
                                                                      : QStringList{"book.xlsx", "--against", source});
    EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
}
