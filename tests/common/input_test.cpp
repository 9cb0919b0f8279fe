/*
 * Checks that CompressedFileReader gives the right bytes, or a failure, for plain, .Z, .gz, .zip
 * and .rar files. pack writes one text in each of these forms, content reads a file through a new
 * reader, and readAll turns a failed read into nullopt, so that a test can tell failure from an
 * early end. InputThreads is the same fixture under a second suite name, which lets a filter
 * select its tests apart.
 */
#include "common/input/compressed_file_reader.h"
#include "common/input/rar_stream.h"
#include "tests/support/action_test.h"

#include <random>

namespace {

/// Varied enough to fill the table of a .Z file several times.
std::string sampleText(std::size_t bytes)
{
    std::mt19937 random(1);
    // The run of 300 also keeps the divisor below from being zero: 300 / 50 allows the numbers 0
    // to 5, and 200,000 bytes allow up to 3,999. The fixed seed makes each run build the same
    // text.
    std::string text(300, 'a');
    while (text.size() < bytes)
        text += std::to_string(random() % (text.size() / 50)) + char('a' + text.size() / 20000 % 26);
    text.resize(bytes);
    return text;
}

/// Reads as callers do, who take a short count for the end. Nothing after a failure.
template <typename Reader>
std::optional<std::string> readAll(Reader& reader, std::size_t blockSize)
{
    std::string all;
    std::string block(blockSize, '\0');
    while (true) {
        const std::int64_t count = reader.read(block.data(), block.size());
        if (count < 0)
            return std::nullopt;
        all.append(block, 0, count);
        // A full block calls for another read, so a text whose length is a multiple of the block
        // ends on a count of 0. A block size of 0 would loop forever.
        if (count < std::ssize(block))
            return all;
    }
}

class Input : public ActionTest {
protected:
    std::optional<std::string> content(const QString& name, std::size_t blockSize = 4096)
    {
        CompressedFileReader reader(nullptr, path(name), false);
        return readAll(reader, blockSize);
    }

    bool opens(const QString& name) { return CompressedFileReader(nullptr, path(name), false).isOpen(); }

    /// Writes `text` in every packaging and answers the names.
    QStringList pack(const std::string& text)
    {
        // Comes first, since compress and the script both read t. With -f, compress also packs a
        // text that grows by it, such as "one".
        writeFile("t", text);
        writeFile("t.Z", runProgram("compress", {"-c", "-f", "t"}).output);
        pythonWithSupport(R"(
import gzip, rar4, zipfile
data = open('t', 'rb').read()
open('t.gz', 'wb').write(gzip.compress(data, 1))
with zipfile.ZipFile('t.zip', 'w', zipfile.ZIP_DEFLATED, compresslevel=1) as z:
    z.writestr('first', data)
    z.writestr('dir/second', 'two')
rar4.write('t.rar', rar4.entry(b't', data))
)");
        return {"t", "t.Z", "t.gz", "t.zip", "t.rar"};
    }
};

using InputThreads = Input;

TEST_F(InputThreads, EveryPackagingGivesTheSameBytesForAnyReadSize)
{
    const std::string text = sampleText(700'000);
    for (const QString& name : pack(text)) {
        // For 700,000 bytes, 65536 gives ten full blocks and one of 44,640; 7 and 700,000 divide
        // the length, so only an extra read of 0 shows the end.
        for (const std::size_t blockSize : {7, 65536, 700'000, 1'000'000})
            EXPECT_TRUE(content(name, blockSize) == text) << name.toStdString() << ' ' << blockSize;
    }
}

TEST_F(InputThreads, SeeksBothWaysAndTellsProgress)
{
    const std::string text = sampleText(200'000);
    for (const QString& name : pack(text)) {
        SCOPED_TRACE(name.toStdString());
        CompressedFileReader reader(nullptr, path(name), true);
        // Only the zip tells its unpacked size; the others answer the size of the file on disk.
        EXPECT_EQ(reader.size(), name == "t.zip" ? text.size() : readFile(name).size());
        for (const std::size_t target : {1000, 150'000, 0, 199'990}) {
            std::string bytes(10, '\0');
            ASSERT_EQ(reader.seek(target), Status::Ok);
            ASSERT_EQ(reader.read(bytes.data(), bytes.size()), 10);
            EXPECT_EQ(bytes, text.substr(target, 10));
        }
        EXPECT_EQ(reader.progress(), 1);
        // Far past the end, and too large for 32 bits. The seek still succeeds, and reading then
        // gives an empty text instead of a failure.
        ASSERT_EQ(reader.seek(std::uint64_t{5} << 30), Status::Ok);
        EXPECT_EQ(readAll(reader, 10), "");
    }
}

TEST_F(InputThreads, CutOrChangedDataFailsInsteadOfEndingEarly)
{
    pack(sampleText(200'000));
    // t and t.Z are left out: neither format has a checksum that would show the damage.
    for (const QString name : {"t.gz", "t.zip", "t.rar"}) {
        std::string bytes = readFile(name);
        writeFile(name, bytes.substr(0, bytes.size() / 2));
        EXPECT_EQ(content(name), std::nullopt) << "cut " << name.toStdString();

        bytes[bytes.size() / 2] ^= 1;
        writeFile(name, bytes);
        EXPECT_EQ(content(name), std::nullopt) << "changed " << name.toStdString();
    }
}

TEST_F(Input, TheNameDecidesHowAFileIsRead)
{
    pack("one");
    writeFile("book.xlsx", readFile("t.zip"));
    writeFile("T.GZ", readFile("t.gz"));

    EXPECT_EQ(content("t.zip@"), "one");
    EXPECT_EQ(content("t.zip@dir/second"), "two");
    EXPECT_EQ(content("book.xlsx@dir/second"), "two");
    // The ending is matched by case: T.GZ is read as a plain file and gives its packed bytes.
    EXPECT_EQ(content("T.GZ"), readFile("t.gz"));

    for (const QString name : {"t.zip@missing", "missing", "missing.zip", "missing.rar"})
        EXPECT_FALSE(opens(name)) << name.toStdString();
    EXPECT_EQ(ui.takeLog(), "");
    for (const QString name : {"missing.gz", "missing.Z"}) {
        EXPECT_FALSE(opens(name));
        EXPECT_EQ(ui.takeLog(), "E Cannot open file '" + path(name).toStdString() + "' for read.\n");
    }
}

TEST_F(Input, ReadsCompressFilesOfEveryCodeWidth)
{
    const std::string text = sampleText(300'000);
    writeFile("t", text);
    for (int bits = 10; bits <= 16; ++bits) {
        // -b caps the code width. Reading one byte at a time makes the reader stop and resume at
        // every point of the output.
        writeFile("t.Z", runProgram("compress", {"-c", "-b", QString::number(bits), "t"}).output);
        EXPECT_TRUE(content("t.Z", 1) == text) << bits;
    }
}

TEST_F(Input, ChecksTheHeaderAndTheCodesOfACompressFile)
{
    // Codes start at nine bits, low bits first, so 61 02 02 holds 97, which is 'a', and 257. In
    // block mode 256 clears the table and 257 is the first free code, here still being built: it
    // stands for "aa", which makes "aaa". 61 01 starts with 353, beyond any byte. In the third
    // byte, 0x90 is block mode with at most 16 bits; 0x91 asks for 17.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"\x1F\x9D\x90", ""},
        {"\x1F\x9D\x90\x61\x02\x02", "aaa"},
        {"\x1F\x9D\x10\x61\x02\x02", std::nullopt}, // without block mode the first free code is one lower
        {"\x1F\x9D\x90\x61\x01", std::nullopt},     // starts with a code that is no byte
        {"\x1F\x9D\x91", std::nullopt},
        {"\x1F\x9D\xB0", std::nullopt},
        {"\x1F\x9D", std::nullopt},
    };
    for (const auto& [bytes, expected] : cases) {
        writeFile("t.Z", bytes);
        EXPECT_EQ(content("t.Z"), expected) << testing::PrintToString(bytes);
    }
}

TEST_F(Input, AMissingOrWrongRarLibraryIsLogged)
{
    EXPECT_FALSE(UnrarBinding::load("no_such_library"));
    EXPECT_EQ(ui.takeLog(), "E ERROR: unable to load unrar.dll\n");
    // This library loads but lacks the functions, which has a message of its own.
    EXPECT_FALSE(UnrarBinding::load("VarnoqueCore"));
    EXPECT_EQ(ui.takeLog(), "E ERROR: unable to link unrar.dll functions\n");
}

TEST_F(InputThreads, ARarEntryLargerThanTheRingArrivesWholeAndCanBeLeftAtAnyPoint)
{
    const std::string text = sampleText(RarStream::ringBytes + 1'000'000);
    pack(text);
    EXPECT_TRUE(content("t.rar", 100'003) == text);

    // Left at once, before any read, and after reads that stop anywhere.
    for (std::size_t count = 0; count < 20; ++count) {
        // The end of each pass destroys the reader with most of the entry unread, after at most
        // 19,000 bytes.
        CompressedFileReader reader(nullptr, path("t.rar"), false);
        std::string bytes(count * 1000, '\0');
        if (count > 0) {
            EXPECT_EQ(reader.read(bytes.data(), bytes.size()), std::ssize(bytes));
        }
    }
}

TEST_F(InputThreads, TakesTheFirstFileOfAPackageOrArchive)
{
    // 0o120777 is the Unix mode of a symbolic link, which a zip keeps in the upper 16 bits of the
    // external attributes. The links hold a path, so reading one would show.
    pythonWithSupport(R"(
import rar4, zipfile
data = b'{"a": 1}'
with zipfile.ZipFile('folder.zip', 'w') as z:
    z.mkdir('export')
    z.mkdir('export/empty')
    link = zipfile.ZipInfo('export/link')
    link.create_system, link.external_attr = 3, 0o120777 << 16
    z.writestr(link, 'a.json')
    z.writestr('export/a.json', data)
rar4.write('folder.rar', rar4.folder(b'd'), rar4.entry(b'link', b'd/x.json', 0o120777), rar4.entry(b'd/x.json', data))
)");
    const std::string data = R"({"a": 1})";
    for (const QString name : {"folder.zip", "folder.rar"})
        EXPECT_EQ(content(name), data) << name.toStdString();

    // The checksum checked is that of the entry read, not that of the first header.
    writeFile("changed.rar",
              QByteArray::fromStdString(readFile("folder.rar")).replace(data, R"({"a": 2})").toStdString());
    // The new value has the same length, so the archive's layout still holds and just the checksum
    // disagrees.
    EXPECT_EQ(content("changed.rar"), std::nullopt);
}

TEST_F(InputThreads, ARarEntryThatIsNoFolderOrLinkIsUnpackedOrFails)
{
    pythonWithSupport(R"(
import rar4
for name, mode, method in ('untyped', 0o644, rar4.STORED), ('fifo', 0o10644, rar4.STORED), ('packed', 0o644, rar4.BEST):
    rar4.write(name + '.rar', rar4.entry(b'a.json', b'{"a": 1}', mode, method=method))
)");
    EXPECT_EQ(content("untyped.rar"), R"({"a": 1})");
    EXPECT_EQ(content("fifo.rar"), R"({"a": 1})");
    // An entry marked as packed has to fail rather than come out as stored bytes.
    EXPECT_EQ(content("packed.rar"), std::nullopt);
}

TEST_F(InputThreads, RealFilesReadAsOtherProgramsReadThem)
{
    SKIP_WITHOUT_CORPUS();
    // $0 is the file. In an archive's long listing, the first line that is no folder or link gives
    // a number, such as 3 after one of each; that line of the plain listing is the name.
    const QString unpack = R"sh(
        case $0 in
            *.gz) gzip -dc "$0" ;;
            *.Z) compress -dc "$0" ;;
            *) export LC_ALL=C.UTF-8
               first=$(bsdtar -tvf "$0" | grep -nv '^[dlh]' | head -n 1 | cut -d: -f1)
               bsdtar -xOqnf "$0" "$(bsdtar -tf "$0" | sed -n "${first}p")" ;;
        esac)sh";
    for (const QString& file : corpusFiles("rar")) {
        const ProgramResult other = runProgram("sh", {"-c", unpack, file});
        const bool readable = other.exitCode == 0 && !file.contains("multivolume");
        for (const std::size_t blockSize : {61, 1 << 20})
            EXPECT_TRUE(content(file, blockSize) == (readable ? std::optional(other.output) : std::nullopt))
                << file.toStdString();
    }
}

TEST_F(InputThreads, DamagedRealFilesFail)
{
    SKIP_WITHOUT_CORPUS();
    // The text can be found and replaced only because it is stored unpacked; the length stays the
    // same.
    writeFile("changed.rar", QByteArray::fromStdString(readFile(corpusPath("rar/rar5_stored.rar")))
                                 .replace("hello lib", "jello lib")
                                 .toStdString());
    // The list is a variable of its own: a range over `corpusFiles(...) << name` would outlive its temporary.
    QStringList files = corpusFiles("rar/damaged");
    files << "changed.rar";
    for (const QString& file : files)
        EXPECT_EQ(content(file), std::nullopt) << file.toStdString();
}

} // namespace
