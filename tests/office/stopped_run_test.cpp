#include "office_test.h"

#include <QProcess>
#include <QThread>

#include <csignal>

#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

/// Ctrl-C through the varnoque command, while an Office writer is writing its output.
class StoppedRun : public OfficeTest {
protected:
    /// Makes `template` take long to copy: a large entry that does not compress.
    void fatten(const QString& file) const
    {
        py("import os, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'a', zipfile.ZIP_STORED) as z:\n"
           "    z.writestr('media/noise.bin', os.urandom(32 << 20))",
           {file});
    }

    /// Runs the graph g.xml, waits until the writer has begun the output beside `output`, and sends SIGINT: a second
    /// time after `secondAfter`, unless that is zero. Answers the exit code, or -1 when the command did not exit
    /// normally.
    int interruptWhileWriting(const QString& output, std::chrono::milliseconds secondAfter = {})
    {
        QProcess process;
        process.setWorkingDirectory(path(""));
        process.start(buildPath("bin/varnoque"), {"run", path("g.xml")});
        const auto writing = [&] { return !QDir(path("")).entryList({output + "_tmp_*"}).isEmpty(); };
        for (int waited = 0; !writing() && process.state() != QProcess::NotRunning && waited < 30'000; waited += 5)
            QThread::msleep(5);
        EXPECT_TRUE(writing()) << "the writer never began its output";
        ::kill(static_cast<pid_t>(process.processId()), SIGINT);
        if (secondAfter.count() != 0) {
            QThread::msleep(static_cast<unsigned long>(secondAfter.count()));
            ::kill(static_cast<pid_t>(process.processId()), SIGINT);
        }
        process.waitForFinished(60'000);
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

TEST_F(StoppedRun, LeavesTheEarlierOutputAndNoTemporaryFile)
{
    letter("letter.docx", "[['%T1%']]");
    fatten("letter.docx");
    py("chart_book('book.xlsx', 'bar', ['Sales'])");
    fatten("book.xlsx");
    writeFile("sales.csv", "Region,Sales\nNorth,1\n");
    const std::pair<QString, std::string> cases[] = {
        {"out.docx", "<writeDocTable idx='2' from='1' template='letter.docx' output='out.docx'/>"},
        {"out.xlsx", "<writeReport idx='2' from='1' template='book.xlsx' output='out.xlsx'><Chart type='0' "
                     "name='Sales'><axis pinIdx='0'>Region</axis><axis pinIdx='0'>Sales</axis></Chart></writeReport>"},
    };
    for (const auto& [output, writer] : cases) {
        SCOPED_TRACE(writer);
        writeFile(output, "earlier");
        writeFile("g.xml", "<graph><readCSV idx='1' fileName='sales.csv'/>" + writer + "</graph>");
        const QStringList before = files();
        EXPECT_EQ(interruptWhileWriting(output), 130);
        EXPECT_TRUE(readFile(output) == "earlier") << "the output was replaced";
        EXPECT_EQ(files().join(' ').toStdString(), before.join(' ').toStdString());
    }
}

// A writer stuck in a system call cannot stop: a second Ctrl-C then ends the process without waiting for it.
TEST_F(StoppedRun, ForcedExitTakesTheTemporaryFileAway)
{
    picture("real.png");
    py("picture_letter('pictures.docx', 'real.png', 'photo')");
    // Opening a pipe that nobody writes waits for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("photo.png")).constData(), 0600), 0);
    writeFile("rows.csv", "templateFile,wordFile,photo\npictures.docx,out.docx,photo.png\n");
    writeFile("out.docx", "earlier");
    writeFile("g.xml", "<graph><readCSV idx='1' fileName='rows.csv'/><writeDoc idx='2' from='1'><text/>"
                       "<image><c>photo</c></image></writeDoc></graph>");
    const QStringList before = files();
    EXPECT_EQ(interruptWhileWriting("out.docx", 2500ms), 130);
    EXPECT_TRUE(readFile("out.docx") == "earlier") << "the output was replaced";
    EXPECT_EQ(files().join(' ').toStdString(), before.join(' ').toStdString());
}

} // namespace
