#include "tests/support/action_test.h"

using testing::AnyOf;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

/// Rows enough for a stop to come before the end.
const std::string sampleTable = [] {
    std::string csv = "id,name,amount,day\n";
    for (int i = 1; i <= 50; ++i)
        csv += std::to_string(i) + ",Name " + std::to_string(i) + "," + std::to_string(i * 1.5) + ",2024-01-15\n";
    return csv;
}();
constexpr char sampleTypes[] = "KUFU";
constexpr char emptyTable[] = "id,name,amount,day\n";

struct ActionCase {
    std::string name;
    /// The action, reading `input.*` or writing `output.*` in the test's folder.
    QString element;
    /// For a reader: elements that write its input from the table that they are fed. Empty: it reads a file of ours.
    QStringList makeInput = {};
    QString fixture = {}; ///< a file of the source tree that a reader reads as `input` with its extension
};

void PrintTo(const ActionCase& action, std::ostream* stream)
{
    *stream << action.name;
}

bool isWriter(const ActionCase& action)
{
    return action.element.startsWith("<write");
}

const QString sasWidths = "<StringColDef><CD n='name' l='20'/><CD n='day' l='10'/></StringColDef>";

const ActionCase actions[] = {
    {"readExcel", "<readExcel fileName='input.xlsx'/>", {"<writeExcel fileNameDestination='input.xlsx'/>"}},
    {"readExcelOld", "<readExcelOld fileName='input.xls'/>", {}, "examples/data/stock.xls"},
    {"readExcelSheets", "<readExcelSheets fileName='input.xlsx'/>", {"<writeExcel fileNameDestination='input.xlsx'/>"}},
    {"writeExcel", "<writeExcel fileNameDestination='output.xlsx'/>"},
    {"readStat",
     "<readStat fileName='input.sas7bdat'/>",
     {"<writeSAS fileName='input.sas7bdat'>" + sasWidths + "</writeSAS>"}},
    // Without its memo file, whose texts are then missing, with a warning.
    {"ReadXBF", "<ReadXBF fileName='input.dbf'/>", {}, "examples/data/waves.dbf"},
    {"writeXML", "<writeXML fileName='output.xml'/>"},
    {"writeJSON", "<writeJSON fileName='output.json'/>"},
    {"readParquet", "<readParquet fileName='input.parquet'/>", {"<writeParquet file='input.parquet'/>"}},
    {"writeParquet", "<writeParquet file='output.parquet'/>"},
    {"writeSAS", "<writeSAS fileName='output.sas7bdat'>" + sasWidths + "</writeSAS>"},
    {"writeSASXPT", "<writeSASXPT fileName='output.xpt'>" + sasWidths + "</writeSASXPT>"},
};

class EveryAction : public ActionTest, public testing::WithParamInterface<ActionCase> {
protected:
    /// The graph of the case: a writer fed by `csv`, or a reader of a file made from it.
    QStringList graph(const std::string& csv)
    {
        const ActionCase& action = GetParam();
        if (isWriter(action))
            return {table(csv, sampleTypes), action.element};
        if (!action.fixture.isEmpty()) {
            const QString input = path("input." + QFileInfo(action.fixture).suffix());
            QFile::remove(input);
            EXPECT_TRUE(QFile::copy(sourcePath(action.fixture), input));
        } else {
            QStringList maker{table(csv, sampleTypes)};
            maker += action.makeInput;
            EXPECT_EQ(run(maker).exitCode, 0) << maker.join("").toStdString();
        }
        return {action.element};
    }

    void expectNoTemporaryFile() const
    {
        for (const QString& name : files())
            EXPECT_THAT(name.toLower().toStdString(), Not(HasSubstr("_tmp"))) << "left behind";
    }

    /// The files that the case's action made, with those of its input left out.
    QStringList outputs() const
    {
        QStringList names = files();
        names.removeIf([](const QString& name) { return name.startsWith("input."); });
        return names;
    }
};

TEST_P(EveryAction, SavesWhatItLoadsAndLoadsWhatItSaves)
{
    const std::string once = saved(GetParam().element);
    EXPECT_EQ(saved(QString::fromStdString(once)), once);
    EXPECT_THAT(once, HasSubstr(GetParam().name));
}

TEST_P(EveryAction, GivesTheSameResultWhenRunTwice)
{
    const auto loaded = load(graph(sampleTable));
    const RunResult first = run(*loaded);
    ASSERT_EQ(first.exitCode, 0) << first;
    EXPECT_THAT(first.rows, Not(IsEmpty()));
    const RunResult second = run(*loaded);
    EXPECT_EQ(second.exitCode, 0) << second;
    EXPECT_EQ(second.csv(), first.csv());
    EXPECT_EQ(second.log, first.log);
}

TEST_P(EveryAction, WritesNothingUnderTheNoOutputFlag)
{
    const RunResult result = run(graph(sampleTable), {.noOutput = true});
    EXPECT_EQ(result.exitCode, 0) << result;
    EXPECT_THAT(outputs(), IsEmpty());
}

/// A writer fed no row, or a reader of a file without rows, ends normally or with a message, never with a crash.
TEST_P(EveryAction, TakesAnEmptyInput)
{
    if (!GetParam().fixture.isEmpty())
        GTEST_SKIP() << "reads a file of its own";
    const RunResult result = run(graph(emptyTable));
    EXPECT_THAT(result.exitCode, AnyOf(0, 1)) << result;
    if (result.exitCode != 0) {
        EXPECT_THAT(result.log, HasSubstr("E ")) << result;
    }
    EXPECT_THAT(result.rows, IsEmpty());
}

TEST_P(EveryAction, StopsInTheMiddleAndLeavesNoTemporaryFile)
{
    const RunResult result = run(graph(sampleTable), {.stopAfterRows = 1});
    EXPECT_EQ(result.exitCode, static_cast<int>(RunOutcome::Stopped)) << result;
    EXPECT_EQ(result.rows.size(), 1);
    expectNoTemporaryFile();
}

/// As when the disk is full: whichever write fails, the run ends with an error and leaves no temporary file.
TEST_P(EveryAction, FailsWheneverAWriteFails)
{
    if (!isWriter(GetParam()))
        GTEST_SKIP() << "writes nothing";
    const QStringList elements = graph(sampleTable);
    EXPECT_GT(failEveryWrite(elements, {}, [this] { expectNoTemporaryFile(); }), 0);
}

INSTANTIATE_TEST_SUITE_P(All, EveryAction, testing::ValuesIn(actions),
                         [](const testing::TestParamInfo<ActionCase>& action) { return action.param.name; });

} // namespace
