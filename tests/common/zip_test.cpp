#include "common/zip/net_drive_write_cache.h"
#include "common/zip/zip_writer.h"
#include "tests/support/action_test.h"

#include <varnoque/simulation.h>

#include <map>
#include <random>

namespace {

std::string noise(std::size_t count)
{
    std::mt19937 random(count);
    std::string bytes(count, '\0');
    std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<char>(random()); });
    return bytes;
}

class Zip : public ActionTest {
protected:
    /// Runs `statements` with `z` open for writing "in.zip".
    void makePackage(const QString& statements)
    {
        python("import zipfile\nwith zipfile.ZipFile('in.zip', 'w', zipfile.ZIP_DEFLATED) as z:\n    " + statements);
    }

    void patch(std::string_view from, std::string_view to)
    {
        writeFile("in.zip", QByteArray::fromStdString(readFile("in.zip"))
                                .replace(QByteArrayView(from), QByteArrayView(to))
                                .toStdString());
    }

    std::unique_ptr<ZipReader> open(const QString& name = "in.zip") { return ZipReader::open(nullptr, path(name)); }

    /// Copies all of "in.zip" to "out.zip".
    ZipCopyResult copyPackage(const ZipCopyInspector& inspect = {})
    {
        const auto input = open();
        const auto output = ZipWriter::create(nullptr, path("out.zip"));
        for (const ZipEntry& entry : input->entries()) {
            if (const ZipCopyResult result = copyZipEntry(*output, *input, entry, {}, inspect);
                result != ZipCopyResult::Done)
                return result;
        }
        return failed(output->close()) ? ZipCopyResult::CannotWrite : ZipCopyResult::Done;
    }
};

TEST_F(Zip, LocatesEntriesByTheirExactNameInCodePage850OrAsFlaggedInUtf8)
{
    // Python flags a name as UTF-8 when it is not ASCII.
    makePackage("for name in ('?.xml', 'xl/a', 'n' * 255, 'n' * 256, 'données/é.json'): z.writestr(name, 'text')");
    patch("?.xml", "\x81.xml");
    const auto package = open();

    EXPECT_EQ(readZipEntry(*package, u"ü.xml"), "text");
    EXPECT_EQ(readZipEntry(*package, u"données/é.json"), "text");
    EXPECT_TRUE(package->locate(QString(255, 'n')));
    for (const QString& name : QStringList{"Ü.xml", "XL/a", "xl\\a", "xl/", QString(256, 'n'), "donn├®es/├®.json"})
        EXPECT_FALSE(package->locate(name)) << name.toStdString();
}

TEST_F(Zip, FindsPartsByTheirExactNameFirstThenAsPackagesCompareThem)
{
    makePackage("for name in ('xl/SharedStrings.xml', 'xl/sharedstrings.xml', 'xl\\\\Styles.xml', 'a b.xml', 'é.xml'):"
                " z.writestr(name, name)");
    const auto package = open();
    const auto found = [&](const QString& name) {
        const ZipEntry* entry = package->findPart(name);
        return entry ? entry->name : std::string("none");
    };
    EXPECT_EQ(found("xl/sharedstrings.xml"), "xl/sharedstrings.xml");
    EXPECT_EQ(found("xl/sharedStrings.xml"), "xl/SharedStrings.xml");
    EXPECT_EQ(found("/XL/SHAREDSTRINGS.XML"), "xl/SharedStrings.xml");
    EXPECT_EQ(found("xl/styles.xml"), "xl\\Styles.xml");
    EXPECT_EQ(found("A%20B.xml"), "a b.xml");
    EXPECT_EQ(found("é.xml"), "é.xml");
    // Only ASCII letters fold.
    EXPECT_EQ(found("É.xml"), "none");
}

TEST_F(Zip, ReadsEntriesWithZip64SizesAndOffsets)
{
    makePackage("zipfile.ZIP64_LIMIT = 10; z.writestr('a', 'x' * 300000); z.writestr('b', 'plain text, stored', 0)");
    EXPECT_EQ(readZipEntry(*open(), u"a"), std::string(300000, 'x'));
    EXPECT_EQ(readZipEntry(*open(), u"b"), "plain text, stored");

    patch("plain", "plaid");
    EXPECT_EQ(readZipEntry(*open(), u"b"), std::nullopt);
}

TEST_F(Zip, AWrongChecksumOrLengthFailsTheReadThatReachesTheEnd)
{
    using namespace std::string_literals;
    const std::pair<std::string, std::string> damages[] = {
        {"abab", "abaB"}, {"\xC8\0\0\0"s, "\xC7\0\0\0"s}, {"\xC8\0\0\0"s, "\xC9\0\0\0"s}};
    for (const auto& [from, to] : damages) {
        makePackage(from == "abab" ? "z.writestr('a', 'ab' * 100, 0)" : "z.writestr('a', 'ab' * 100)");
        patch(from, to);
        const auto package = open();
        ASSERT_EQ(package->openEntry(package->entries().front()), Status::Ok);

        char buffer[1000];
        EXPECT_EQ(package->read(buffer, 50), 50);
        EXPECT_EQ(package->read(buffer, sizeof buffer), -1);
        EXPECT_EQ(package->read(buffer, sizeof buffer), -1);
        EXPECT_EQ(copyPackage(), ZipCopyResult::CannotRead);
    }
}

TEST_F(Zip, CopiesKeepNameDateAttributesAndContent)
{
    makePackage("z.writestr('empty', ''); z.writestr('é/stored', 'abc', 0); z.writestr('big', '0123456789' * 250000)");
    ASSERT_EQ(copyPackage(), ZipCopyResult::Done);

    EXPECT_EQ(python(R"(
import zipfile
def describe(z): return [(e.filename, e.date_time, e.create_system, e.external_attr, z.read(e)) for e in z.infolist()]
old, new = zipfile.ZipFile('in.zip'), zipfile.ZipFile('out.zip')
print(describe(old) == describe(new), {e.compress_type for e in new.infolist()}))"),
              "True {8}\n");
}

/// However far an inspector reads, the copy is whole, and the inspector sees the bytes as they are copied.
TEST_F(Zip, ACopyThatIsInspectedOnTheWayStaysWhole)
{
    const std::string big = noise(3'000'000);
    writeFile("big", big);
    makePackage("z.writestr('empty', ''); z.write('big')");
    const std::pair<std::size_t, std::size_t> reads[] = {{0, 0}, {1, 64}, {4, 1 << 20}, {100, 1 << 16}};
    for (const auto& [count, size] : reads) {
        std::map<std::size_t, std::string> seen;
        const auto inspect = [&, count = count, size = size](TokenizerInput& bytes) {
            std::string& read = seen[seen.size()];
            std::string block(size, '\0');
            for (std::size_t i = 0; i < count; ++i) {
                const std::int64_t got = bytes.read(block.data(), block.size());
                if (got <= 0)
                    break;
                read.append(block.data(), static_cast<std::size_t>(got));
            }
        };
        ASSERT_EQ(copyPackage(inspect), ZipCopyResult::Done);
        EXPECT_EQ(seen[0], "");
        EXPECT_TRUE(std::string_view(big).starts_with(seen[1]));
        EXPECT_EQ(python("import zipfile; print(zipfile.ZipFile('out.zip').read('big') == open('big', 'rb').read())"),
                  "True\n");
    }
}

TEST_F(Zip, EveryEntryGetsARealDate)
{
    // 2024-02-29 13:45:58 is kept; no date, day 0, month 13 and 24 o'clock become the first day of the format.
    const std::uint32_t leapDay = (2024 - 1980) << 25 | 2 << 21 | 29 << 16 | 13 << 11 | 45 << 5 | 29;
    const std::pair<const char*, std::uint32_t> dates[] = {{"kept", leapDay},
                                                           {"none", 0},
                                                           {"day0", 1 << 21},
                                                           {"month13", 13 << 21 | 1 << 16},
                                                           {"hour24", 0x210000 | 24 << 11}};
    const auto package = ZipWriter::create(nullptr, path("out.zip"));
    for (const auto& [name, date] : dates)
        ASSERT_EQ(package->addEntry(name, "x", {.dosDate = date}), Status::Ok);
    ASSERT_EQ(package->close(), Status::Ok);

    EXPECT_EQ(python("import zipfile\nfor e in zipfile.ZipFile('out.zip').infolist(): print(e.filename, e.date_time)"),
              "kept (2024, 2, 29, 13, 45, 58)\nnone (1980, 1, 1, 0, 0, 0)\nday0 (1980, 1, 1, 0, 0, 0)\n"
              "month13 (1980, 1, 1, 0, 0, 0)\nhour24 (1980, 1, 1, 0, 0, 0)\n");
}

TEST_F(Zip, EveryFailedWriteIsReported)
{
    makePackage("import os; z.writestr('a', os.urandom(200000)); z.writestr('b', 'abc')");
    for (int nth = 1;; ++nth) {
        const SimulatedWriteFailure failure(nth);
        const ZipCopyResult result = copyPackage();
        ASSERT_EQ(result, failure.happened() ? ZipCopyResult::CannotWrite : ZipCopyResult::Done) << nth;
        if (!failure.happened())
            break;
    }
}

TEST_F(Zip, APackageThatWasNotClosedDoesNotOpen)
{
    ASSERT_EQ(ZipWriter::create(nullptr, path("out.zip"))->addEntry("a", "abc"), Status::Ok);
    EXPECT_FALSE(open("out.zip"));
}

TEST_F(Zip, ANetworkDriveGetsTheSameBytes)
{
    const std::string large = noise(NetDriveWriteCache::chunkBytes + 1000);
    const auto write = [&](const QString& name) {
        const auto package = ZipWriter::create(nullptr, path(name));
        EXPECT_EQ(package->addEntry("large", large), Status::Ok);
        EXPECT_EQ(package->addEntry("small", "abc"), Status::Ok);
        EXPECT_EQ(package->close(), Status::Ok);
        return readFile(name);
    };
    const std::string local = write("local.zip");

    const SimulatedNetDrive drive(path(""));
    EXPECT_TRUE(write("remote.zip") == local);
    EXPECT_TRUE(readZipEntry(*open("remote.zip"), u"large") == large);
}

TEST_F(Zip, TheWriteCacheFlushesOnlyAtItsEndAndNeverGoesBackBeforeAFlush)
{
    NetDriveWriteCache cache(MyWriteFile::newMyWriteFile(nullptr, path("file"), false));
    ASSERT_EQ(cache.write("0123456789", 10), Status::Ok);
    ASSERT_EQ(cache.seek(4), Status::Ok);
    ASSERT_EQ(cache.write("ab", 2), Status::Ok);
    EXPECT_EQ(cache.flush(), Status::Failed);

    ASSERT_EQ(cache.seek(10), Status::Ok);
    EXPECT_EQ(cache.flush(), Status::Ok);
    EXPECT_EQ(cache.seek(9), Status::Failed);
    EXPECT_EQ(cache.close("!", 1), Status::Ok);
    EXPECT_EQ(readFile("file"), "0123ab6789!");
}

} // namespace
