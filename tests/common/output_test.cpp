/*
 * Checks that output reaches the disk whole or that its failure is reported. Most tests open a
 * file, make a write, open or commit go wrong, and then read the bytes, the status or the text
 * from withOutputFailureReason, which adds the system's reason to a message. That reason is state
 * kept between calls: telling it uses it up, and a later successful open clears it. One test runs
 * the whole program inside a read-only mount, and the last one covers the names of split files.
 */
#include "common/output/output_file.h"
#include "common/output/split_names.h"
#include "common/output/temporary_output.h"
#include "tests/support/action_test.h"
#include "tests/support/locations.h"

#include <varnoque/simulation.h>

namespace {

using Output = ActionTest;

TEST_F(Output, WriteTriedAgainNeitherRepeatsNorDropsBytes)
{
    // One write fails per round, at a different place in the sequence, and the single retry has to
    // make up for it. The failure object ends with its round, so rounds do not add up.
    for (const int nth : {1, 2, 3, 4}) {
        const SimulatedWriteFailure failure(nth);
        ui.writeRetries = 1;
        const auto file = openOutputFile(nullptr, path("f"));
        // Braces evaluate their items from left to right, so this is a sequence. Dots fill bytes 0
        // to 3 and "efgh" 4 to 7; after seek(0) "abcd" overwrites the dots, and after seek(8)
        // close adds "ij", which gives "abcdefghij".
        const Status results[] = {file->write("....", 4), file->write("efgh", 4), file->seek(0),
                                  file->write("abcd", 4), file->seek(8),          file->close("ij", 2)};
        EXPECT_THAT(results, testing::Each(Status::Ok));
        EXPECT_TRUE(failure.happened());
        EXPECT_EQ(readFile("f"), "abcdefghij");
    }
}

TEST_F(Output, FailureThatTheUserAcceptsCannotBeMissed)
{
    const SimulatedWriteFailure failure(1);
    const auto file = openOutputFile(nullptr, path("f"));
    // Both results are dropped, as by a caller that carries on. The close below brings no bytes of
    // its own, so its Failed has to report what went wrong earlier.
    static_cast<void>(file->write("abcd", 4));
    static_cast<void>(file->flush());
    EXPECT_EQ(file->close(nullptr, 0), Status::Failed);
}

TEST_F(Output, TellsTheSystemsReasonForAFailureOnce)
{
    EXPECT_EQ(openOutputFile(nullptr, path("missing/f")), nullptr);
    // The message ends in a newline, so the reason becomes a full line after it. Without that
    // newline, as with "E" below, the reason starts on a new line and ends without one.
    EXPECT_EQ(withOutputFailureReason("\nERROR: cannot open 'f'\n"),
              "\nERROR: cannot open 'f'\nReason: No such file or directory\n");
    // The call above has used up the reason, so this message comes back unchanged.
    EXPECT_EQ(withOutputFailureReason("ERROR: cannot open 'f'"), "ERROR: cannot open 'f'");

    // Linux lets /dev/full be opened but fails writes to it for lack of space, so the error
    // appears after a successful open.
    const auto full = openOutputFile(nullptr, "/dev/full");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->close("abcd", 4), Status::Failed);
    EXPECT_EQ(withOutputFailureReason("E"), "E\nReason: No space left on device");

    // Nothing was written under the temporary name, and its folder does not exist, so commit is
    // what fails here.
    TemporaryOutput output(path("missing/f"), "_tmp");
    EXPECT_EQ(output.commit(), Status::Failed);
    EXPECT_EQ(withOutputFailureReason("E"), "E\nReason: No such file or directory");

    // A failure of which the system says nothing, and a file that opens after one, leave nothing to tell.
    EXPECT_EQ(openOutputFile(nullptr, path("missing/f")), nullptr);
    EXPECT_NE(openOutputFile(nullptr, path("f")), nullptr);
    const SimulatedWriteFailure failure(1);
    const auto file = openOutputFile(nullptr, path("f"));
    EXPECT_EQ(file->close("abcd", 4), Status::Failed);
    EXPECT_EQ(withOutputFailureReason("E"), "E");
}

/// The test's folder is mounted read-only in a namespace of its own, so that the folder that createDir asks for cannot
/// be made: the message gives that reason, not the one of the open that follows.
TEST_F(Output, AFolderThatCannotBeMadeGivesTheReasonWhy)
{
    // The user namespace lets an ordinary user mount. In the sh command "$0" is the program and
    // "$1" the graph. The mount ends with the process, so the test can still write its files
    // between runs.
    const auto runReadOnly = [this](const QString& graph) {
        return runProgram("unshare",
                          {"--map-root-user", "--mount", "sh", "-c", "mount --bind -o ro . . && exec \"$0\" run \"$1\"",
                           buildPath("bin/varnoque"), graph});
    };
    writeFile("g.xml", "<graph/>");
    // An empty graph needs no output, so a failure here is put down to the environment and not to
    // the writers.
    if (runReadOnly("g.xml").exitCode != 0)
        GTEST_SKIP() << "no folder can be mounted read-only here";

    writeFile("rows.csv", "a,b\n1,2\n");
    const auto output = [this](const char* name) { return path(QString("new/") + name).toStdString(); };
    const std::pair<QString, std::string> writers[] = {
        {"<writeJSON fileName='new/o.json'", "ERROR: cannot open JSON file '" + output("o.json") + "' for write\n"},
        {"<writeXML fileName='new/o.xml'", "ERROR: cannot open XML file '" + output("o.xml") + "' for write\n"},
        {"<writeParquet file='new/o.parquet'", "Cannot open file '" + output("o.parquet") + "' for write.\n"},
        {"<writeSAS fileName='new/o.sas7bdat'",
         "ERROR while opening SAS file '" + output("o.sas7bdat") + "' for write?\n"},
        {"<writeSASXPT fileName='new/o.xpt'",
         "ERROR while opening SAS XPT file '" + output("o.xpt") + "' for write?\n"},
        {"<writeExcel fileNameDestination='new/o.xlsx'", "ERROR writing to Excel file '" + output("o.xlsx") + "'\n"},
    };
    for (const auto& [writer, message] : writers) {
        SCOPED_TRACE(writer.toStdString());
        // The writer strings leave their tag open, and the shared attributes close it: "<writeJSON
        // fileName='new/o.json'" goes on with " idx='2' from='1' createDir='1'/>".
        writeFile("g.xml", ("<graph><readCSV idx='1' fileName='rows.csv' types='KF'/>" + writer +
                            " idx='2' from='1' createDir='1'/></graph>")
                               .toStdString());
        const ProgramResult result = runReadOnly("g.xml");
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_THAT(result.errors, testing::HasSubstr(message + "Reason: Read-only file system\n"));
    }
}

TEST_F(Output, TemporaryFileReplacesTheOldOneOnlyWhenCommitted)
{
    // Qt reports the owner's rights and the current user's rights as separate flags, and the
    // comparison below is on the whole set, so both pairs are needed.
    const auto privateFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    QFile::setPermissions(writeFile("real", "old"), privateFile);
    QFile::link(path("real"), path("link"));

    // The unnamed TemporaryOutput lives until the end of this statement, so its file is written
    // first and then given up without a commit.
    writeFile(TemporaryOutput(path("link"), "_tmp").name(), "dropped");
    EXPECT_EQ(readFile("link"), "old");

    TemporaryOutput output(path("link"), "_tmp");
    writeFile(output.name(), "new");
    EXPECT_EQ(output.commit(), Status::Ok);
    // The output was opened through the link, yet the file behind it has the new content and keeps
    // its permissions.
    EXPECT_EQ(readFile("real"), "new");
    EXPECT_EQ(QFile::permissions(path("real")), privateFile);
    // The listing also shows that neither the dropped nor the committed output left a temporary
    // file behind.
    EXPECT_EQ(files(), QStringList({"link", "real"}));
}

TEST(SplitNames, PartsStayInTheFolderAndApart)
{
    SplitNames names;
    QStringList parts;
    // "a_b" is taken by "a/b", so it becomes "a_b_2"; "A\B" differs from them only in case and
    // becomes "A_B_3". The second "a/b" gets its first name again, and ".." becomes "__" so that
    // it cannot name the parent folder.
    for (const char* value : {"a/b", "a_b", "A\\B", "a/b", "..", "../x", "tab\t?"})
        parts.append(names.partFor(value));
    EXPECT_EQ(parts, QStringList({"a_b", "a_b_2", "A_B_3", "a_b", "__", ".._x", "tab__"}));
    // The value takes 1000 bytes in UTF-8, more than common file systems allow in a name, so it
    // has to be shortened by bytes and not by characters.
    EXPECT_LT(names.partFor(QString(500, u'é')).toUtf8().size(), 200);

    // The text goes before the last dot of the file name; a dot in a folder name does not count,
    // as the next case shows.
    EXPECT_EQ(insertBeforeExtension("/my.dir/out.tar.gz", "A"), "/my.dir/out.tarA.gz");
    EXPECT_EQ(insertBeforeExtension("/my.dir/out", "A"), "/my.dir/outA");
}

} // namespace
