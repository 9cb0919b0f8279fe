/*
 * Renders a RunResult as CSV for comparisons and as a summary for failure messages, and builds the
 * matchers for the three usual outcomes of a run.
 */
#include "tests/support/action_test.h"

#include <QRegularExpression>

using testing::AllOf;
using testing::Field;
using testing::HasSubstr;

namespace {

QString csvLine(QStringList fields)
{
    static const QRegularExpression special("[,\"\r\n]");
    for (QString& field : fields) {
        // A null field stays bare while an empty one is quoted, so x, null and empty give x,,"" as
        // a line. Inner quotes are doubled: a"b becomes "a""b".
        if (!field.isNull() && (field.isEmpty() || field.contains(special)))
            field = '"' + field.replace('"', "\"\"") + '"';
    }
    return fields.join(',') + '\n';
}

} // namespace

std::string RunResult::csv() const
{
    // A table without columns has no header line, not even a line feed.
    QString text = columns.isEmpty() ? QString() : csvLine(columns);
    for (const QStringList& row : rows)
        text += csvLine(row);
    return text.toStdString();
}

std::ostream& operator<<(std::ostream& stream, const RunResult& result)
{
    return stream << "exit " << result.exitCode << (result.warningFlag ? ", warning flag" : "")
                  << (result.errorFlag ? ", error flag" : "") << ", " << result.rows.size() << " rows, log:\n"
                  << result.log;
}

testing::Matcher<const RunResult&> Succeeded()
{
    // The flags are not compared here, though the printed summary shows them.
    return AllOf(Field("exitCode", &RunResult::exitCode, 0), Field("log", &RunResult::log, ""));
}

testing::Matcher<const RunResult&> WarnedWith(const std::string& text)
{
    return AllOf(Field("exitCode", &RunResult::exitCode, 0), Field("warningFlag", &RunResult::warningFlag, true),
                 Field("log", &RunResult::log, HasSubstr(text)));
}

testing::Matcher<const RunResult&> FailedWith(const std::string& text)
{
    return AllOf(Field("exitCode", &RunResult::exitCode, 1), Field("errorFlag", &RunResult::errorFlag, true),
                 Field("log", &RunResult::log, HasSubstr(text)));
}
