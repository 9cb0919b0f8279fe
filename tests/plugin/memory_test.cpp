#include "tests/support/action_test.h"
#include "tests/support/peak_memory.h"

#include <QRegularExpression>

#include <algorithm>
#include <iostream>

namespace {

/// What a tenfold input may add to the peak memory of a run: the noise of the allocator, and the buffers that grow
/// to their bound on the way. A cell of 16 bytes that stayed behind would add more.
constexpr long allowedGrowthKiB = 4 * 1024;

struct MemoryCase {
    std::string name;
    /// The action: a reader of `input.*` or a writer of `output*`, fed by a table of `id,name,amount,...`.
    QString element;
    /// For a reader: the writer that makes its input from the table.
    QString makeInput = {};
    /// The smaller of the two inputs.
    int rows = 30'000;
};

void PrintTo(const MemoryCase& memoryCase, std::ostream* stream)
{
    *stream << memoryCase.name;
}

const QString sasWidths =
    "<StringColDef><CD n='name' l='8'/><CD n='templateFile' l='12'/><CD n='wordFile' l='20'/></StringColDef>";

// One reader and one writer of each folder, where the format allows memory that does not grow with the rows.
const MemoryCase cases[] = {
    {"readExcel", "<readExcel fileName='input.xlsx'/>", "<writeExcel fileNameDestination='input.xlsx'/>"},
    {"writeExcel", "<writeExcel fileNameDestination='output.xlsx'/>"},
    {"readJSON",
     "<readJSON fileName='input.json'><Level initialPath=''><e path='id'/><e path='name'/></Level></readJSON>",
     "<writeJSON fileName='input.json'/>"},
    {"writeXML", "<writeXML fileName='output.xml'/>"},
    {"readParquet", "<readParquet fileName='input.parquet'/>", "<writeParquet file='input.parquet'/>"},
    // A row group is held until it is full, so it is kept small here.
    {"writeParquet", "<writeParquet file='output.parquet' rowGroupSize='1'/>"},
    {"readStat", "<readStat fileName='input.sas7bdat'/>",
     "<writeSAS fileName='input.sas7bdat'>" + sasWidths + "</writeSAS>"},
    {"writeSAS", "<writeSAS fileName='output.sas7bdat'>" + sasWidths + "</writeSAS>"},
    // A document for each row.
    {"writeDoc", "<writeDoc><text><c>name</c></text></writeDoc>", {}, 30},
};

class Memory : public ActionTest, public testing::WithParamInterface<MemoryCase> {
protected:
    /// Runs the action on `rows` rows in a process of its own, and answers its peak memory.
    long peakMemoryKiB(int rows)
    {
        std::string csv = "id,name,amount,templateFile,wordFile\n";
        for (int row = 0; row < rows; ++row) {
            const std::string number = std::to_string(row);
            csv += number + ",Name " + std::to_string(row % 100) + "," + number + ".5,letter.docx,out/" + number +
                   ".docx\n";
        }
        writeFile("table.csv", csv);
        const QString table = "<readCSV idx='1' fileName='table.csv' types='KUFUU'/>";
        const MemoryCase& action = GetParam();
        if (!action.makeInput.isEmpty()) {
            EXPECT_EQ(runGraph(table + fedBy(action.makeInput)).exitCode, 0);
        }

        QString reader = action.element;
        const QString graph = action.makeInput.isEmpty() ? table + fedBy(action.element)
                                                         : reader.insert(reader.indexOf(' '), " idx='1'") +
                                                               "<writeCSV idx='2' from='1' fileName='rows.csv'/>";
        writeFile("graph.xml", ("<graph>" + graph + "</graph>").toStdString());
        // The peak of a process counts that of the one that started it, so a small one does: Python, not the test.
        const std::string peak = python("import resource, subprocess, sys\n"
                                        "run = subprocess.run(sys.argv[1:], stderr=subprocess.PIPE)\n"
                                        "assert run.returncode == 0, run.stderr.decode()\n"
                                        "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)",
                                        {buildPath("bin/varnoque"), "run", path("graph.xml")});
        expectAllRows(rows);
        return peak.empty() ? 0 : std::stol(peak);
    }

    /// That the run did its work: the reader passed every row on, the writer wrote its file.
    void expectAllRows(int rows) const
    {
        if (!GetParam().makeInput.isEmpty()) {
            EXPECT_EQ(std::ranges::count(readFile("rows.csv"), '\n'), rows + 1);
            return;
        }
        const QStringList written = files().filter(QRegularExpression("^out"));
        EXPECT_EQ(written.size(), GetParam().name == "writeDoc" ? rows : 1) << written.join(' ').toStdString();
    }

private:
    /// The element as action 2, fed by action 1.
    static QString fedBy(QString element)
    {
        return element.insert(element.indexOf(QRegularExpression("[ />]")), " idx='2' from='1'");
    }

    ProgramResult runGraph(const QString& elements)
    {
        writeFile("input.xml", ("<graph>" + elements + "</graph>").toStdString());
        return runProgram(buildPath("bin/varnoque"), {"run", path("input.xml")});
    }
};

TEST_P(Memory, StaysFlatWhenTheRowsGrowTenfold)
{
    if (!peakMemoryIsMeaningful)
        GTEST_SKIP() << "a sanitizer keeps freed memory for a while: peak memory says nothing of leaks here";
    if (GetParam().name == "writeDoc") {
        QFile::copy(sourcePath("examples/data/letter_template.docx"), path("letter.docx"));
        QDir().mkpath(path("out"));
    }
    const int rows = GetParam().rows;
    const long once = peakMemoryKiB(rows);
    const long tenfold = peakMemoryKiB(10 * rows);
    std::cout << GetParam().name << ": " << once << " KiB at " << rows << " rows, " << tenfold << " KiB at "
              << 10 * rows << " rows\n";
    EXPECT_LT(tenfold - once, allowedGrowthKiB)
        << once << " KiB at " << rows << " rows, " << tenfold << " KiB at " << 10 * rows;
}

const auto caseName = [](const testing::TestParamInfo<MemoryCase>& info) { return info.param.name; };
INSTANTIATE_TEST_SUITE_P(OneReaderAndOneWriterOfEachFolder, Memory, testing::ValuesIn(cases), caseName);

} // namespace
