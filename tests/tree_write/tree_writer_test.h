/*
 * Builds the XML elements that configure the JSON and XML writers, and offers a fixture that runs
 * them and reads the result. The free functions nest: items go into a level, levels into Levels,
 * and that text becomes the children of writeJSON or writeXML. The fixture also supplies a table
 * of difficult texts and a check, done in Python, that a written file gives them back.
 */
#pragma once

#include "tests/support/action_test.h"
#include "tree_write/format/json_syntax.h"
#include "tree_write/format/xml_syntax.h"

// Builders of the elements of writeJSON and writeXML.

using Json = tree_write::WriteJSONItemType;
using Xml = tree_write::WriteItemType;

inline QString text(const QString& content)
{
    return "<Item text='" + ToXMLStringTool::toXML(content) + "'/>";
}

// Takes either enum or a plain number, so tests can also ask for kinds that do not exist, such as
// 42. Column names are escaped here, but attributes are inserted as they are and must already be
// valid XML.
template <typename Type>
QString item(Type type, const QStringList& columns = {}, const QString& attributes = {})
{
    QString element = QString("<Item type='%1' %2>").arg(QString::number(static_cast<int>(type)), attributes);
    for (const QString& column : columns)
        element += "<c>" + ToXMLStringTool::toXML(column) + "</c>";
    return element + "</Item>";
}

// The level name is not escaped either.
template <typename Type>
QString call(Type type, const QString& level)
{
    return item(type, {}, "calledLevel='" + level + "'");
}

inline QString level(const QStringList& items, const QString& attributes = {})
{
    return "<Level " + attributes + ">" + items.join("") + "</Level>";
}

inline QString subLevel(const QString& name, const QString& partitionCol, const QStringList& items)
{
    return level(items, QString("name='%1' partitionCol='%2'").arg(name, partitionCol));
}

inline QString levels(const QStringList& all)
{
    return "<Levels>" + all.join("") + "</Levels>";
}

/// Writes out.json.
inline QString writeJSON(const QString& attributes = {}, const QString& children = {})
{
    return "<writeJSON fileName='out.json' " + attributes + ">" + children + "</writeJSON>";
}

/// Writes out.xml.
inline QString writeXML(const QString& attributes = {}, const QString& children = {})
{
    return "<writeXML fileName='out.xml' " + attributes + ">" + children + "</writeXML>";
}

// The runs are checked with EXPECT, which does not end the test, so after a failed run the file is
// still read and the comparison may report a second failure.
class TreeWriterTest : public ActionTest {
protected:
    /// out.json after a run that must succeed.
    std::string json(const QString& source, const QString& attributes = {}, const QString& children = {})
    {
        EXPECT_THAT(run({source, writeJSON(attributes, children)}), Succeeded());
        return readFile("out.json");
    }

    /// What follows the declaration in out.xml after a run that must succeed.
    std::string xml(const QString& source, const QString& attributes = {}, const QString& children = {})
    {
        EXPECT_THAT(run({source, writeXML(attributes, children)}), Succeeded());
        return xmlBody();
    }

    std::string xmlBody() const
    {
        const std::string file = readFile("out.xml");
        // If there is no line break, npos + 1 wraps to 0 and the whole text is returned.
        return file.substr(file.find('\n') + 1);
    }

    /// Writes awkward.csv, a column "t" of texts that need care, and answers the element that reads it.
    QString awkwardTexts()
    {
        // Quoting each field keeps the empty text apart from a missing value, and newline='' keeps
        // Python from changing the line breaks inside the texts. The last text has 5 * 30,000 =
        // 150,000 characters.
        python(R"(
import csv
texts = ['', ' padded ', 'say "hi"', "it's", 'back\\slash\\', 'a<b>&amp;', ']]>', ']]]>>', 'tab\t', 'a\nb', 'a\r\nb',
         '\r', 'é€漢😀', '\x7f\x85\u2028\ufeff\ufffd', '</t><!--', '%1 %s ${x}', '"&<é\t' * 30000]
with open('awkward.csv', 'w', newline='', encoding='utf-8') as file:
    csv.writer(file, quoting=csv.QUOTE_ALL).writerows([text] for text in ['t'] + texts)
)");
        return "<readCSV fileName='awkward.csv'/>";
    }

    /// Whether the Python expression gives the list of the awkward texts, `copies` times over.
    bool givesAwkwardTexts(const QString& expression, int copies = 1) const
    {
        // The expression is pasted into the script and may use json and etree, which are imported
        // for it. The field limit is raised because Python's csv module stops at 131,072
        // characters by default, fewer than the longest text has.
        return python(R"(
import csv, json
from lxml import etree
csv.field_size_limit(10**6)
expected = [row['t'] for row in csv.DictReader(open('awkward.csv', newline='', encoding='utf-8'))]
print(expected * )" + QString::number(copies) +
                      " == " + expression + ")") == "True\n";
    }
};
