/*
 * Writes a table of three levels with writeJSON or writeXML, reads the files back with the
 * matching reader and compares the CSV with that of the table itself. The levels of the writer and
 * those of the reader must describe the same nesting, so each test states both. The fixture does
 * the running and comparing, and its parameter tells whether the output is one file or one for
 * each country.
 */
#include "tree_reader_test.h"

namespace {

/// Three levels, sorted on their partitions, with texts that both formats must escape; enough rows to cross the
/// writers' output buffer.
const std::string places = [] {
    std::string csv = "country,city,street,n\n";
    for (int country = 0; country < 3; ++country) {
        for (int city = 0; city < 40; ++city) {
            for (int street = 0; street < 30; ++street) {
                // The third country is C2 <&> "2", with its quotes doubled for the CSV. City names
                // carry the number of their country, so none occurs in two countries. The
                // fractions are quarters, as in 1.25 or 3.75, which a double holds exactly. In all
                // there are 3 * 40 * 30 = 3600 rows.
                csv += "\"C" + std::to_string(country) + " <&> \"\"" + std::to_string(country) + "\"\"\",City " +
                       std::to_string(country) + "." + std::to_string(city) + " \tü,Street " + std::to_string(street) +
                       " 'x' ]]> 😀," + std::to_string(street) + "." + std::to_string(street % 4 * 25) + "\n";
            }
        }
    }
    return csv;
}();

/// A level of writeJSON or writeXML.
QString writerLevel(const QString& name, const QString& partition, const QString& items)
{
    // A level without a name is the outermost one and has no partition; the others are called by
    // name from an item.
    const QString attributes = name.isEmpty() ? "" : " name='" + name + "' partitionCol='" + partition + "'";
    return "<Level" + attributes + ">" + items + "</Level>";
}

QString item(int type, const QString& text = {}, const QStringList& columns = {}, const QString& calledLevel = {})
{
    QString element = QString("<Item type='%1'").arg(type);
    // The text becomes an attribute, so tags and double quotes in it must be escaped.
    // toHtmlEscaped leaves apostrophes alone, and one in the text would end the attribute early.
    if (!text.isEmpty())
        element += " text='" + text.toHtmlEscaped() + "'";
    if (!calledLevel.isEmpty())
        element += " calledLevel='" + calledLevel + "'";
    element += ">";
    for (const QString& column : columns)
        element += "<c>" + column + "</c>";
    return element + "</Item>";
}

/// Whole: one file, across many flushes of the output buffer. Split: writeJSON writes a file for each country.
class TreeRoundTrip : public TreeReaderTest, public testing::WithParamInterface<bool> {
protected:
    /// A table written by one writer and read by its reader: the same rows, whether in one file or split.
    void expectRoundTrip(const QString& writer, const QString& reader, const QString& extension)
    {
        // The expected text comes from running the table, not from places, because the number
        // column may be printed in another form than the source has, such as 2.50.
        const std::string expected = run({table(places, "UUUF")}).csv();
        const RunResult written = run({table(places, "UUUF", "country"), writer});
        ASSERT_THAT(written, Succeeded());
        const QStringList outputs = files();
        // Three countries make three files. The test stops on a wrong number, as the comparison
        // below would say nothing useful.
        ASSERT_EQ(outputs.size(), split() ? 3 : 1) << outputs.join(' ').toStdString();
        std::string csv;
        for (const QString& output : outputs) {
            ASSERT_TRUE(output.endsWith(extension));
            // The replacement changes a string in place, so it works on a copy and leaves the
            // placeholder for the next file.
            const RunResult read = run({QString(reader).replace("${file}", output.toHtmlEscaped())});
            ASSERT_THAT(read, Succeeded());
            const std::string rows = read.csv();
            // Each file read gives its own header line. The first is kept and the others are cut
            // off, so the files must come in the order of the countries for the joined text to
            // match.
            csv += csv.empty() ? rows : rows.substr(rows.find('\n') + 1);
        }
        // Comparing inside EXPECT_TRUE keeps a failure from printing two texts of 3600 rows.
        EXPECT_TRUE(csv == expected) << "the rows read back differ from those written";
    }

    bool split() const { return GetParam(); }
    // The leading blank parts these attributes from the ones they are appended to.
    QString splitting() const { return split() ? " splitFile='1' splitCol='country'" : ""; }
};

TEST_P(TreeRoundTrip, JsonOfThreeLevels)
{
    // The items hold the braces and brackets as plain text, and the outer levels call the next one
    // inside an array. The names cities and streets serve both as keys in the file and as paths
    // for the reader.
    const QString levels = "<Levels>" +
                           writerLevel("", "",
                                       item(0, "{") + item(2, {}, {"country"}) + item(0, ",\"cities\":[") +
                                           item(5, {}, {}, "cities") + item(0, "]}")) +
                           writerLevel("cities", "country",
                                       item(0, "{") + item(2, {}, {"city"}) + item(0, ",\"streets\":[") +
                                           item(5, {}, {}, "streets") + item(0, "]}")) +
                           writerLevel("streets", "city", item(0, "{") + item(2, {}, {"street", "n"}) + item(0, "}")) +
                           "</Levels>";
    expectRoundTrip("<writeJSON fileName='out.json' floatToString='%.16g'" + splitting() + ">" + levels +
                        "</writeJSON>",
                    reader("readJSON", "fileName='${file}'",
                           {level("", {"country"}), level("cities", {"city"}), level("streets", {"street", "n"})}),
                    ".json");
}

/// writeXML writes one file.
using XmlRoundTrip = TreeRoundTrip;

TEST_P(XmlRoundTrip, XmlOfThreeLevels)
{
    // The values take three forms: country and street are attributes, because their items stand
    // before the closing > of the tag, city is an element, and n is the text of the street itself,
    // read back with "n=". No item writes the data element at which the reader starts; it comes
    // from the writer.
    const QString levels =
        "<Levels>" +
        writerLevel("", "",
                    item(0, "<country") + item(2, {}, {"country"}) + item(0, ">") + item(8, {}, {}, "cities") +
                        item(0, "</country>")) +
        writerLevel("cities", "country",
                    item(0, "<city>") + item(4, {}, {"city"}) + item(8, {}, {}, "streets") + item(0, "</city>")) +
        writerLevel("streets", "city",
                    item(0, "<street") + item(2, {}, {"street"}) + item(0, ">") + item(6, {}, {"n"}) +
                        item(0, "</street>")) +
        "</Levels>";
    expectRoundTrip(
        "<writeXML fileName='out.xml' floatToString='%.16g'" + splitting() + ">" + levels + "</writeXML>",
        reader("readXML", "fileName='${file}'",
               {level("data", {"country"}, "subtagName='country'"), level("", {"city"}, "subtagName='city'"),
                level("", {"street", "n="}, "subtagName='street'")}),
        ".xml");
}

const auto splitName = [](const testing::TestParamInfo<bool>& split) { return split.param ? "Split" : "Whole"; };
// Bool gives false and true, which the name function turns into Whole and Split.
INSTANTIATE_TEST_SUITE_P(InOneOrSplitFiles, TreeRoundTrip, testing::Bool(), splitName);
// The alias makes a suite of its own out of the same fixture, so it can be given false alone and
// never asks for split files.
INSTANTIATE_TEST_SUITE_P(InOneFile, XmlRoundTrip, testing::Values(false), splitName);

} // namespace
