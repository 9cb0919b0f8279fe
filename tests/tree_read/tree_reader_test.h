#pragma once

#include "tests/support/action_test.h"
#include "tests/support/peak_memory.h"

/// Builds reader elements: level("path", {"a", "b=x/y"}) is a Level whose fields are a and x/y named b.
class TreeReaderTest : public ActionTest {
protected:
    static QString level(const QString& path, const QStringList& fields, const QString& more = {})
    {
        QString text = "<Level initialPath='" + path + "'" + (more.isEmpty() ? "" : " " + more) + ">";
        for (const QString& field : fields) {
            const qsizetype equals = field.indexOf('=');
            text += equals < 0 ? "<e path='" + field + "'/>"
                               : "<e name='" + field.left(equals) + "' path='" + field.mid(equals + 1) + "'/>";
        }
        return text + "</Level>";
    }

    static QString reader(const QString& type, const QString& attributes, const QStringList& levels)
    {
        return "<" + type + " " + attributes + ">" + levels.join("") + "</" + type + ">";
    }

    /// Writes the gzip file `name` with the parts of `pieces` joined by runs of `blanks` blanks, tabs and line breaks.
    void writeGzipWithBlanks(const QString& name, const QStringList& pieces, int blanks)
    {
        python(R"(
import gzip, sys
run = b'  \t\r\n \n' * (int(sys.argv[2]) // 8)
with gzip.open(sys.argv[1], 'wb', compresslevel=1) as file:
    file.write(run.join(piece.encode() for piece in sys.argv[3:]))
)",
               QStringList{name, QString::number(blanks)} + pieces);
    }

    /// Writes `text` as it is and in every packaging that the readers open, and answers the names.
    QStringList pack(const QString& name, const std::string& text)
    {
        writeFile(name, text);
        writeFile(name + ".Z", runProgram("compress", {"-c", "-f", name}).output);
        pythonWithSupport(R"(
import gzip, rar4, sys, zipfile
name = sys.argv[1]
data = open(name, 'rb').read()
open(name + '.gz', 'wb').write(gzip.compress(data))
with zipfile.ZipFile('p.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('first', data)
    z.writestr('dir/second', data)
rar4.write(name + '.rar', rar4.entry(b't', data))
)",
                          {name});
        return {name, name + ".Z", name + ".gz", name + ".rar", "p.zip", "p.zip@dir/second"};
    }
};
