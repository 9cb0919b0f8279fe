/*
 * Implements the fixture's helpers, most of them by handing short Python statements to py(), which
 * loads the fixtures module first. File names travel as arguments, so they need no quoting in the
 * Python source.
 */
#include "office_test.h"

#include <varnoque/simulation.h>

std::string OfficeTest::py(const QString& statements, const QStringList& arguments) const
{
    // Both values go in with one call of arg, so a "%1" inside the statements is not taken for a
    // placeholder.
    return python(QString("import sys\nsys.path.insert(0, %1)\nfrom fixtures import *\n%2")
                      .arg("'" + sourcePath("tests/office") + "'", statements),
                  arguments);
}

std::string OfficeTest::part(const QString& file, const QString& entry) const
{
    return py("sys.stdout.write(read(sys.argv[1], sys.argv[2]))", {file, entry});
}

std::string OfficeTest::wordText(const QString& file) const
{
    return py("sys.stdout.write(word_text(sys.argv[1]))", {file});
}

void OfficeTest::expectNoOfficeFaults(const QString& file, const QString& against) const
{
    // Without the variable the check is skipped and the test goes on as passed.
    const QString checker = qEnvironmentVariable("OFFICE_CHECKER");
    if (checker.isEmpty())
        return;
    const ProgramResult result = runProgram(checker, {file, "--against", against});
    EXPECT_EQ(result.exitCode, 0) << file.toStdString() << ": " << result.output << result.errors;
}

void OfficeTest::letter(const QString& file, const QString& paragraphs) const
{
    py(QString("letter(sys.argv[1], %1)").arg(paragraphs), {file});
}

void OfficeTest::picture(const QString& file) const
{
    py("import base64\nopen(sys.argv[1], "
       "'wb').write(base64.b64decode('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4"
       "2mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=='))",
       {file});
}

std::string OfficeTest::logsOfFailedWrites(const QStringList& elements)
{
    std::string logs;
    // With N writes in a run this makes N + 1 runs: the last one finds no write left to fail, and
    // that ends the loop.
    for (int nth = 1;; ++nth) {
        // It has to live through the run, and a new one in each round starts the count again.
        const SimulatedWriteFailure failure(nth);
        const RunResult result = run(elements);
        // Asked before the exit code is checked, because the last run has no failed write and need
        // not end with 1.
        if (!failure.happened())
            return logs;
        EXPECT_EQ(result.exitCode, 1) << result;
        logs += result.log;
    }
}
