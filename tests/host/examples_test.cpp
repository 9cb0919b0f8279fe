/*
 * Turns each XML file in examples/ into a test of its own, so a new example is covered as soon as
 * it has an expected table. The names are collected first, as test parameters; each test then
 * copies the whole folder into its own directory, runs the built program there, and compares the
 * output with the stored CSV.
 */
#include "tests/support/action_test.h"

#include <QDirIterator>

namespace {

/// The graphs of examples/, by name without ".xml".
std::vector<std::string> exampleNames()
{
    std::vector<std::string> names;
    for (const QFileInfo& file : QDir(sourcePath("examples")).entryInfoList({"*.xml"}, QDir::Files, QDir::Name))
        names.push_back(file.completeBaseName().toStdString());
    return names;
}

void copyTree(const QString& from, const QString& to)
{
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        const QString target = to + '/' + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy does not overwrite, so the target must not exist yet. A failed ASSERT leaves
        // only this function; the calling test goes on and is still marked as failed.
        ASSERT_TRUE(QFile::copy(source, target)) << source.toStdString();
    }
}

class Examples : public ActionTest, public testing::WithParamInterface<std::string> {};

/// Each example runs in a copy of the folder, as a user would run it, and prints the table that it promises.
TEST_P(Examples, PrintTheirExpectedTable)
{
    const QString name = QString::fromStdString(GetParam());
    copyTree(sourcePath("examples"), path("examples"));
    // Results of earlier runs may have been copied along; without them the example has to make its
    // own.
    QDir(path("examples/out")).removeRecursively();

    const ProgramResult result = runProgram(buildPath("bin/varnoque"), {"run", path("examples/" + name + ".xml")});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_THAT(result.errors, testing::Not(testing::HasSubstr("Warning: line")));

    EXPECT_EQ(result.output, readFile("examples/expected/" + name + ".csv"));
}

// GoogleTest accepts only ASCII letters, digits and underscores in these names, so an example's
// file name must keep to them.
INSTANTIATE_TEST_SUITE_P(All, Examples, testing::ValuesIn(exampleNames()),
                         [](const testing::TestParamInfo<std::string>& example) { return example.param; });

} // namespace
