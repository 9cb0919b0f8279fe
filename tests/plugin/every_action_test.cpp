#include "tests/support/action_test.h"

using testing::AnyOf;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

constexpr char header[] = "id,name,amount,day,templateFile,wordFile\n";
/// Rows enough for a stop to come before the end. The last two columns tell writeDoc what to write.
const std::string sampleTable = [] {
    std::string csv = header;
    for (int i = 1; i <= 50; ++i) {
        const std::string number = std::to_string(i);
        csv += number + ",Name " + number + "," + std::to_string(i * 1.5) + ",2024-01-15,letter.docx,output_" + number +
               ".docx\n";
    }
    return csv;
}();
constexpr char sampleTypes[] = "KUFUUU";

struct ActionCase {
    std::string name;
    /// The action, reading `input.*` or writing `output*` in the test's folder.
    QString element;
    /// For a reader: elements that write its input from the table that they are fed.
    QStringList makeInput = {};
    /// Files of the source tree that the action reads, and their names in the test's folder. A reader that has one
    /// reads a file of ours rather than the table.
    std::vector<std::pair<QString, QString>> fixtures = {};
    /// Whether it publishes a row for each row it takes. writeReport publishes one status row, writeDocTable none.
    bool passesRowsOn = true;
};

void PrintTo(const ActionCase& action, std::ostream* stream)
{
    *stream << action.name;
}

bool isWriter(const ActionCase& action)
{
    return action.element.startsWith("<write");
}

const QString sasWidths = "<StringColDef><CD n='name' l='20'/><CD n='day' l='10'/><CD n='templateFile' l='12'/>"
                          "<CD n='wordFile' l='16'/></StringColDef>";

const ActionCase actions[] = {
    {"writeReport",
     "<writeReport template='sales.xlsx' output='output.xlsx'><Chart type='0' name='Sales'>"
     "<axis pinIdx='0'>name</axis><axis pinIdx='0'>amount</axis></Chart></writeReport>",
     {},
     {{"examples/data/sales_template.xlsx", "sales.xlsx"}},
     false},
    {"readExcel", "<readExcel fileName='input.xlsx'/>", {"<writeExcel fileNameDestination='input.xlsx'/>"}},
    {"readExcelOld", "<readExcelOld fileName='input.xls'/>", {}, {{"examples/data/stock.xls", "input.xls"}}},
    {"readExcelSheets", "<readExcelSheets fileName='input.xlsx'/>", {"<writeExcel fileNameDestination='input.xlsx'/>"}},
    {"writeExcel", "<writeExcel fileNameDestination='output.xlsx'/>"},
    {"readStat",
     "<readStat fileName='input.sas7bdat'/>",
     {"<writeSAS fileName='input.sas7bdat'>" + sasWidths + "</writeSAS>"}},
    {"readXML",
     "<readXML fileName='input.xml'><Level initialPath='data' subtagName='R'><e path='id'/><e path='name'/></Level>"
     "</readXML>",
     {"<writeXML fileName='input.xml'/>"}},
    {"writeXML", "<writeXML fileName='output.xml'/>"},
    {"readJSON",
     "<readJSON fileName='input.json'><Level initialPath=''><e path='id'/><e path='name'/></Level></readJSON>",
     {"<writeJSON fileName='input.json'/>"}},
    {"writeJSON", "<writeJSON fileName='output.json'/>"},
    // Without its memo file, whose texts are then missing, with a warning.
    {"ReadXBF", "<ReadXBF fileName='input.dbf'/>", {}, {{"examples/data/waves.dbf", "input.dbf"}}},
    {"readParquet", "<readParquet fileName='input.parquet'/>", {"<writeParquet file='input.parquet'/>"}},
    {"writeParquet", "<writeParquet file='output.parquet'/>"},
    {"writeSAS", "<writeSAS fileName='output.sas7bdat'>" + sasWidths + "</writeSAS>"},
    {"writeSASXPT", "<writeSASXPT fileName='output.xpt'>" + sasWidths + "</writeSASXPT>"},
    {"writeDoc",
     "<writeDoc><text><c>name</c><c>amount</c></text></writeDoc>",
     {},
     {{"examples/data/letter_template.docx", "letter.docx"}}},
    {"writeDocTable",
     "<writeDocTable template='order.docx' output='output.docx'><v markerName='Lines'/></writeDocTable>",
     {},
     {{"examples/data/order_template.docx", "order.docx"}},
     false},
};

class EveryAction : public ActionTest, public testing::WithParamInterface<ActionCase> {
protected:
    /// The graph of the case: a writer fed by `csv`, or a reader of a file made from it.
    QStringList graph(const std::string& csv)
    {
        const ActionCase& action = GetParam();
        for (const auto& [source, name] : action.fixtures) {
            QFile::remove(path(name));
            EXPECT_TRUE(QFile::copy(sourcePath(source), path(name))) << source.toStdString();
        }
        if (isWriter(action))
            return {table(csv, sampleTypes), action.element};
        if (action.fixtures.empty()) {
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
        names.removeIf([](const QString& name) {
            return name.startsWith("input.") || std::ranges::any_of(GetParam().fixtures, [&](const auto& fixture) {
                       return fixture.second == name;
                   });
        });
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
    const QStringList written = outputs();
    EXPECT_FALSE(first.rows.isEmpty() && written.isEmpty()) << "gave nothing";
    const RunResult second = run(*loaded);
    EXPECT_EQ(second.exitCode, 0) << second;
    EXPECT_EQ(second.csv(), first.csv());
    EXPECT_EQ(second.log, first.log);
    EXPECT_EQ(outputs(), written);
}

TEST_P(EveryAction, WritesNothingUnderTheNoOutputFlag)
{
    const RunResult result = run(graph(sampleTable), {.noOutput = true});
    EXPECT_EQ(result.exitCode, 0) << result;
    EXPECT_THAT(outputs(), IsEmpty());
}

/// A writer fed no row, or a reader of a file without rows (or of an empty file, where it reads one of ours), ends
/// normally or with a message, never with a crash.
TEST_P(EveryAction, TakesAnEmptyInput)
{
    const QStringList elements = graph(header);
    if (!isWriter(GetParam())) {
        for (const auto& [source, name] : GetParam().fixtures)
            writeFile(name, "");
    }
    const RunResult result = run(elements);
    EXPECT_THAT(result.exitCode, AnyOf(0, 1)) << result;
    if (result.exitCode != 0) {
        EXPECT_THAT(result.log, HasSubstr("E ")) << result;
    }
    if (GetParam().passesRowsOn) {
        EXPECT_THAT(result.rows, IsEmpty());
    }
}

/// An action that takes its whole input in one call is stopped before it starts.
TEST_P(EveryAction, StopsInTheMiddleAndLeavesNoTemporaryFile)
{
    const int stopAfterRows = GetParam().passesRowsOn ? 1 : 0;
    const RunResult result = run(graph(sampleTable), {.stopAfterRows = stopAfterRows});
    EXPECT_EQ(result.exitCode, static_cast<int>(RunOutcome::Stopped)) << result;
    EXPECT_EQ(result.rows.size(), stopAfterRows);
    expectNoTemporaryFile();
}

/// A nightly job whose files did not arrive must not look like one that read them.
using EveryReader = EveryAction;

TEST_P(EveryReader, ReportsAPatternThatMatchesNothing)
{
    QString element = GetParam().element;
    element.replace("fileName='input", "fileName='missing_*");
    const bool canAbort =
        !element.startsWith("<readExcelSheets") && !element.startsWith("<readStat") && !element.startsWith("<ReadXBF");
    const RunResult result = run({element});
    EXPECT_THAT(result, canAbort ? FailedWith("Error: ") : WarnedWith("Warning: ")) << result;
    EXPECT_THAT(result.log, HasSubstr("does not exists\nReason: no file matches this pattern."));
    EXPECT_THAT(result.log, HasSubstr("missing_*")) << result;
    if (canAbort) {
        element.replace(" fileName=", " abortIfMissing='0' fileName=");
        EXPECT_THAT(run({element}), WarnedWith("Warning: ")) << element.toStdString();
    }
}

/// As when the disk is full: whichever write fails, the run ends with an error and leaves no temporary file.
using EveryWriter = EveryAction;

TEST_P(EveryWriter, FailsWheneverAWriteFails)
{
    // A few rows: every write of the run is failed in turn.
    const QStringList elements = graph(sampleTable.substr(0, sampleTable.find("\n4,") + 1));
    EXPECT_GT(failEveryWrite(elements, {}, [this] { expectNoTemporaryFile(); }), 0);
}

/// Each writer keeps its own message and adds the system's reason on the next line. A file stands where the folder
/// should be, which also foils the writers that make their folders.
TEST_P(EveryWriter, SaysWhyAFileCannotBeMade)
{
    std::string csv = sampleTable;
    for (std::size_t at = 0; (at = csv.find(",output_", at)) != std::string::npos; at += 9)
        csv.insert(at + 1, "blocked/");
    QStringList elements = graph(csv);
    elements.last().replace("'output", "'blocked/output");
    writeFile("blocked", "");
    const RunResult result = run(elements);
    EXPECT_THAT(result, FailedWith("blocked/output")) << result;
    EXPECT_THAT(result.log, HasSubstr("\nReason: Not a directory\n")) << result;
    EXPECT_THAT(result.log, Not(HasSubstr("_TMP"))) << result;
}

std::vector<ActionCase> writers()
{
    std::vector<ActionCase> chosen;
    std::ranges::copy_if(actions, std::back_inserter(chosen), isWriter);
    return chosen;
}

std::vector<ActionCase> readers()
{
    std::vector<ActionCase> chosen;
    std::ranges::copy_if(actions, std::back_inserter(chosen), [](const ActionCase& action) {
        return action.element.startsWith("<read") || action.element.startsWith("<Read");
    });
    return chosen;
}

const auto actionName = [](const testing::TestParamInfo<ActionCase>& action) { return action.param.name; };
INSTANTIATE_TEST_SUITE_P(All, EveryAction, testing::ValuesIn(actions), actionName);
INSTANTIATE_TEST_SUITE_P(All, EveryWriter, testing::ValuesIn(writers()), actionName);
INSTANTIATE_TEST_SUITE_P(All, EveryReader, testing::ValuesIn(readers()), actionName);

} // namespace
