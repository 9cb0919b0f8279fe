#include "tests/support/action_test.h"

namespace {

class TreeCorpus : public ActionTest {
protected:
    void expectAgreement(const QString& script, const QStringList& files)
    {
        const QStringList command = {sourcePath("tests/tree_read/" + script), buildPath("bin/varnoque")};
        const ProgramResult result = runProgram("/usr/bin/python3", command + files);
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        EXPECT_EQ(result.output, "");
    }
};

TEST_F(TreeCorpus, JsonAgreesWithPython)
{
    SKIP_WITHOUT_CORPUS();
    // Files that Python refuses, the damaged ones among them, only have to end without a crash.
    expectAgreement("compare_json.py", corpusFiles("json", {"*.json"}) + corpusFiles("json/damaged"));
}

TEST_F(TreeCorpus, XmlAgreesWithLxml)
{
    SKIP_WITHOUT_CORPUS();
    expectAgreement("compare_xml.py", corpusFiles("xml") + corpusFiles("xml/damaged"));
}

} // namespace
