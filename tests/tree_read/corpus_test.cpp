#include "tests/support/action_test.h"

namespace {

class TreeCorpus : public ActionTest {
protected:
    void expectAgreement(const QString& script, const QStringList& files)
    {
        expectComparisonAgrees("tests/tree_read/" + script, files);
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
