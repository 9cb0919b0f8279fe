#include "common/markup/html_charset.h"
#include "common/markup/json_tokenizer.h"
#include "common/markup/xml_tokenizer.h"
#include "tests/support/memory_input.h"
#include "tests/support/peak_memory.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

std::string describeTag(const XMLJSONTokenizer& tokenizer)
{
    std::string tag = utf8(tokenizer.tokenText());
    for (const auto& [name, value] : tokenizer.attributes())
        tag += " " + utf8(name) + "=" + utf8(value);
    return tag;
}

/// Of a JSON tokenizer, reads a member that holds a single value in one step where it can, and describes it as its
/// three tokens would be.
bool takeScalarMember(XMLJSONTokenizer& tokenizer, std::string& tokens)
{
    auto* const json = dynamic_cast<JSONTokenizer*>(&tokenizer);
    const std::optional<JSONTokenizer::ScalarMember> member = json ? json->readScalarMember() : std::nullopt;
    if (!member)
        return false;
    const std::string name = utf8(member->name);
    tokens += "<" + name + ">'" + utf8(member->value) + "'</" + name + ">";
    if (tokenizer.lastToken() != TokenCodeEnd || tokenizer.tokenText() != member->name)
        tokens += "(not at the end of the member)";
    return true;
}

/// The rest of the document as <start>, </end>, 'text', {clear section} and <?instruction>, then any error's number.
/// With `wholeMembers`, a JSON tokenizer reads members that hold a single value in one step where it can.
std::string tokensOf(XMLJSONTokenizer& tokenizer, bool wholeMembers = false)
{
    std::string tokens;
    std::string pieces; // of a text that comes in several tokens
    TokenCode previous = TokenCodeNone;
    for (;;) {
        if (wholeMembers && previous != TokenCodeNone && takeScalarMember(tokenizer, tokens)) {
            previous = TokenCodeEnd;
            continue;
        }
        const TokenCode token = tokenizer.nextToken();
        if (token == TokenCodeEndOfData)
            return tokens;
        if (token == TokenCodeError)
            return tokens + "!" + std::to_string(static_cast<int>(tokenizer.errorCode()));
        if (token == TokenCodeText && tokenizer.textGoesOn()) {
            pieces += utf8(tokenizer.tokenText());
            continue;
        }
        const std::string text = std::exchange(pieces, {}) + utf8(tokenizer.tokenText());
        // Only a start tag and an instruction have attributes, and the end that an empty tag implies keeps them. Any
        // other token with attributes would have kept those of an earlier one.
        const bool mayHaveAttributes = token == TokenCodeStart || token == TokenCodeProcessingInstruction ||
                                       (token == TokenCodeEnd && previous == TokenCodeStart);
        if (!mayHaveAttributes && !tokenizer.attributes().empty())
            tokens += "(stale attributes)";
        previous = token;
        tokens += token == TokenCodeStart   ? "<" + describeTag(tokenizer) + ">"
                  : token == TokenCodeEnd   ? "</" + text + ">"
                  : token == TokenCodeText  ? "'" + text + "'"
                  : token == TokenCodeClear ? "{" + text + "}"
                                            : "<?" + describeTag(tokenizer) + ">";
    }
}

struct Case {
    std::string document;
    std::string tokens;
};

/// Reads each UTF-8 document whole and in reads of every small size. The encoding probe takes the first 512 bytes in
/// one piece, so the pieces are tried on a copy that has `filler` in front.
template <typename Tokenizer>
void expectTokens(
    std::initializer_list<Case> cases, const std::function<void(Tokenizer&)>& configure = [](Tokenizer&) {})
{
    const std::string blanks(512, ' ');
    const Case filler = std::is_same_v<Tokenizer, XMLTokenizer> ? Case{"<f" + blanks + ">", "<f>"} : Case{blanks, ""};
    const auto read = [&](const std::string& document, std::size_t bytesPerRead, bool wholeMembers) {
        MemoryInput input(document, bytesPerRead);
        Tokenizer tokenizer(&input, 0);
        tokenizer.setOptionFlag(false);
        tokenizer.setInputEncoding(InputEncoding::Utf8);
        configure(tokenizer);
        const std::string tokens = tokensOf(tokenizer, wholeMembers);
        return std::tuple(tokens, tokenizer.line(), tokenizer.column());
    };
    // A JSON member that holds a single value may also be read in one step, with the same outcome.
    const std::vector<bool> ways =
        std::is_same_v<Tokenizer, JSONTokenizer> ? std::vector{false, true} : std::vector{false};
    for (const auto& [document, tokens] : cases) {
        SCOPED_TRACE(document);
        const auto whole = read(filler.document + document, std::string::npos, false);
        EXPECT_EQ(std::get<0>(whole), filler.tokens + tokens);
        for (const bool wholeMembers : ways) {
            EXPECT_EQ(read(filler.document + document, std::string::npos, wholeMembers), whole);
            for (std::size_t bytesPerRead = 1; bytesPerRead < 70; ++bytesPerRead) {
                ASSERT_EQ(read(filler.document + document, bytesPerRead, wholeMembers), whole)
                    << bytesPerRead << " bytes per read" << (wholeMembers ? ", whole members" : "");
            }
        }
    }
}

TEST(XmlTokenizer, ReadsTagsTextsAndSections)
{
    expectTokens<XMLTokenizer>({
        {"<a/><b ></b\n>text", "<a></a><b></b>'text'"},
        {"<a x='1'y = \"it's\" z=''>é王😀</a>", "<a x=1 y=it's z=>'é王😀'</a>"},
        {"<a x='&lt;&#65;' y='&quot;b'>x &AMP; y&nbsp;&#x1F600;&#X41;</a>", "<a x=<A y=\"b>'x & y 😀A'</a>"},
        {"<a>1\r\n2\n\r3\r4\n\n5\r\n\r\n</a>", "<a>'1\n2\n3\n4\n\n5\n\n'</a>"},
        {"<?xml version='1.0'?><!-- a > b --><![CDATA[<&]]]>", "<?xml version=1.0>{ a > b }{<&]}"},
        {"<!DOCTYPE html><!DOCTYPE a [<!ENTITY b 'c'>]><!doctype x>", "{ html}{ a [<!ENTITY b 'c'>}{doctype x}"},
        // Elements that HTML reads as sections of their own are ordinary ones in XML.
        {"<script a='1'>x</script><PRE><b/></PRE><Script/><style>a</style>",
         "<script a=1>'x'</script><PRE><b></b></PRE><Script></Script><style>'a'</style>"},
        {"<!-- a --!> b -->", "{ a --!> b }"},
        {"<a>" + std::string(5000, 'x') + "&gt;</a>", "<a>'" + std::string(5000, 'x') + ">'</a>"},
        // The comment and the end tag cross the buffer's end: the attributes of <a> must not come with them.
        {"<a x='1'><!--" + std::string(5000, 'c') + "--></a" + std::string(5000, ' ') + ">",
         "<a x=1>{" + std::string(5000, 'c') + "}</a>"},
    });
}

TEST(XmlTokenizer, ReadsInstructionsOfAnyText)
{
    const std::string code = "echo 'a?' . \"b>\"; " + std::string(5000, 'x') + " ?";
    for (const bool html : {false, true}) {
        // In HTML an attribute needs no value.
        expectTokens<XMLTokenizer>(
            {
                {"<?include somedata?><a/>", html ? "<?include somedata=><a></a>" : "<?include><a></a>"},
                {"<?php " + code + "?><?xml-stylesheet href='a.xsl' type=\"text/xsl\"?>",
                 "<?php><?xml-stylesheet href=a.xsl type=text/xsl>"},
                {"<?a b='c' 1;?><?a b='?>'?>", "<?a><?a b=?>>"},
                {"<?a b='c'>", "!14"},
                {"<?a b", "!14"},
                {"<?a$b?>", "!11"},
            },
            [html](XMLTokenizer& tokenizer) { tokenizer.setHtmlMode(html); });
    }
}

TEST(XmlTokenizer, ReportsBadMarkup)
{
    expectTokens<XMLTokenizer>({
        {"<!-- open", "!6"},
        {"<a>&eacute;</a>", "<a>!9"},
        {"<a>&#12x;</a>", "<a>!9"},
        {"<a$>", "!11"},
        {"<abc", "!11"},
        {"</a b>", "!12"},
        {"<a/ >", "!13"},
        {"<a b='open", "!13"},
        {"<?a b='c'>", "!14"},
        {"<a b>", "!15"},
        {"<a b=1>", "!16"},
    });
}

TEST(XmlTokenizer, OptionsMakeItLenient)
{
    expectTokens<XMLTokenizer>(
        {
            {"<x:a y:b='1'></x:a>", "<a b=1></a>"},
            {"<a$b c#='1'>&eacute; 1 < 2 <= 3</a$b>", "<a$b c#=1>'&eacute; 1 < 2 <= 3'</a$b>"},
        },
        [](XMLTokenizer& tokenizer) {
            tokenizer.discardNameSpaces = tokenizer.ignoreEmptyTag = true;
            tokenizer.ignoreUnknownEntities = tokenizer.ignoreInvalidCharInTagName = true;
        });
}

TEST(XmlTokenizer, ReadsHtml)
{
    expectTokens<XMLTokenizer>(
        {
            {"<p>a<BR>b<br/></br><input checked type='x'>",
             "<p>'a'<BR></BR>'b'<br></br><input checked= type=x></input>"},
            {"<table><TBODY><tr></tr></tbody><tbody/></table>", "<table><tr></tr></table>"},
            {"<td>< 5 &copy; a < b</td>", "<td>'< 5 &copy; a < b'</td>"},
            {"<table border=0 width = 50%><font color=#cc0000 size=+1>x</font></table>",
             "<table border=0 width=50%><font color=#cc0000 size=+1>'x'</font></table>"},
            {"<a href=p?a=1&amp;b=2&c x=/y/><br clear=all/><p q=>",
             "<a href=p?a=1&b=2&c x=/y></a><br clear=all></br><p q=>"},
            {"<?p a=1?>", "<?p>"},
            {"<script a>1<2</script><PRE><b></PRE><pre/>", "{ a>1<2}{<b>}<pre></pre>"},
            {"<scripture>a</scripture><scriptId/>", "<scripture>'a'</scripture><scriptId></scriptId>"},
        },
        [](XMLTokenizer& tokenizer) { tokenizer.setHtmlMode(true); });
}

TEST(XmlTokenizer, ReadsLoosePagesAsBrowsersDo)
{
    const auto loose = [](XMLTokenizer& tokenizer) {
        tokenizer.setHtmlMode(true);
        tokenizer.ignoreUnknownEntities = tokenizer.ignoreEmptyTag = tokenizer.ignoreInvalidCharInTagName = true;
    };
    expectTokens<XMLTokenizer>(
        {
            // Scripts and style sheets hold text up to their end tag, in any case. A script in capitals stays an
            // element.
            {"<script>a</SCRIPT >b<Script x>c<d</sCRIPT><p>y</p>", "{>a}'b'{ x>c<d}<p>'y'</p>"},
            {"<SCRIPT type=x>if (a<b) c();</SCRIPT ><sCrIpT>&amp;</script>",
             "<SCRIPT type=x>'if (a<b) c();'</SCRIPT><sCrIpT>'&amp;'</script>"},
            {"<style>p<q{} </a></STYLE><StYlE>a &amp;\r\nb</style  ><style></style><style/>&amp;",
             "<style>'p<q{} </a>'</STYLE><StYlE>'a &amp;\nb'</style><style></style><style></style>'&'"},
            {"<style>a<b", "<style>'a<b'"},
            {"<script>a<b", "!6"},
            {"<SCRIPT>a<b", "<SCRIPT>'a<b'"},
            // A comment may end as browsers let it.
            {"<!-- a --!><p>x</p><!-- b -->", "{ a }<p>'x'</p>{ b }"},
            // Junk in a tag is passed over up to a blank or the tag's end.
            {"<td width=70 Brand?.?>x</td foo>", "<td width=70 Brand=>'x'</td>"},
            {"<a href=x / title=y \"q\" = ;>t</a><a b=\"1\"c=2 ?? /><a <b>",
             "<a href=x title=y>'t'</a><a b=1 c=2></a><a>"},
            {"<td a='1'\"\">", "<td a=1>"},
        },
        loose);
    // Without the option it stays an error.
    expectTokens<XMLTokenizer>({{"<td width=70 Brand?.?>", "!13"}, {"</td foo>", "!12"}},
                               [](XMLTokenizer& tokenizer) { tokenizer.setHtmlMode(true); });

    MemoryInput input("<a>\n<b ?x c=1 ?>\n</b -->\n<b ?>");
    XMLTokenizer tokenizer(&input);
    loose(tokenizer);
    const auto junk = [&tokenizer] {
        const std::optional<TokenizerError> skipped = tokenizer.takeSkippedJunk();
        return skipped ? std::tuple(skipped->code, skipped->line, skipped->column) : std::tuple(ParseCode::Ok, 0L, 0L);
    };
    while (tokenizer.nextToken() != TokenCodeStart || tokenizer.tokenText() != u"b") {
    }
    EXPECT_EQ(describeTag(tokenizer), "b c=1");
    EXPECT_EQ(junk(), std::tuple(ParseCode::InvalidCharAtTagEnd, 2L, 4L));
    // Then the first place since the last question.
    EXPECT_EQ(tokensOf(tokenizer), "'\n'</b>'\n'<b>");
    EXPECT_EQ(junk(), std::tuple(ParseCode::InvalidCharInEndTagName, 3L, 5L));
    EXPECT_EQ(junk(), std::tuple(ParseCode::Ok, 0L, 0L));
}

TEST(XmlTokenizer, LocatesAnError)
{
    MemoryInput input("<a>\r\n<!--\n\r-->&#10;\r  <b c>");
    XMLTokenizer tokenizer(&input);
    tokensOf(tokenizer);
    EXPECT_EQ(tokenizer.line(), 4);
    EXPECT_EQ(tokenizer.column(), 7);
    EXPECT_EQ(tokenizer.nextToken(), TokenCodeError);
    EXPECT_TRUE(failed(tokenizer.setCapacity(4096)));
}

TEST(XmlTokenizer, LocatesAnErrorAfterLongLines)
{
    // Lines are counted in runs of many units at a time: a break must count wherever it falls in such a run.
    for (std::size_t length = 0; length <= 70; ++length) {
        const std::size_t column = length % 37;
        MemoryInput input("<a>" + std::string(length, 'x') + "\r\n" + std::string(100 + length, 'y') + "\n\r" +
                          std::string(column, 'z') + "<b c>");
        XMLTokenizer tokenizer(&input);
        tokensOf(tokenizer);
        EXPECT_EQ(std::pair(tokenizer.line(), tokenizer.column()), std::pair(std::int64_t{3}, std::int64_t(5 + column)))
            << length;
    }
}

TEST(JsonTokenizer, PresentsValuesAsElements)
{
    expectTokens<JSONTokenizer>({
        {R"({"k":1,"b":[true,"x"]})", "<k>'1'</k><b><a>'true'</a><a>'x'</a></b>"},
        {R"([{"k\u0041" : "v\"x" ,"":-2}, {"m": {"n": 'o'}}])",
         "<a><kA>'v\"x'</kA><_>'-2'</_></a><a><m><n>'o'</n></m></a>"},
        {"{ 'k' :\r\n null , \"\" : false }\n", "<k>'null'</k><_>'false'</_>"},
        {R"([{},[],{"k":1,},])", "<a><></></a><a><a></a></a><a><k>'1'</k><></></a><a></a>"},
        {R"(["\u0041\u0000\ud83d\ude00\"\\\/\t\q\uxy"])", "<a>'A 😀\"\\/\tquxy'</a>"},
        {"[\"1\r\n2\"]", "<a>'1\n2'</a>"},
        {"[-Infinity,NaN,inf,-1.5e+5]", "<a>'-inf'</a><a>'nan'</a><a>'inf'</a><a>'-1.5e+5'</a>"},
        {"[\"caf\xE9\",\"\x80\"]", "<a>'café'</a><a>'\u0080'</a>"},
    });
}

TEST(JsonTokenizer, ReportsBadSyntax)
{
    expectTokens<JSONTokenizer>({
        {"{k:1}", "!16"},
        {R"({"k" 1})", "!23"},
        {"[12abc]", "<a>!24"},
        {"[True]", "<a>!24"},
        {"[truer]", "<a>!25"},
        {"[fals]", "<a>!26"},
        {"[nul", "<a>!27"},
        {"[1],[2]", "<a>'1'</a>!5"},
    });
    expectTokens<JSONTokenizer>({{"[12abc,True,NaN]", "<a>'12abc'</a><a>'True'</a><a>'NaN'</a>"}},
                                [](JSONTokenizer& tokenizer) { tokenizer.permissiveNumbers = true; });
}

TEST(JsonTokenizer, NeedsACommaBetweenTwoValues)
{
    // Whatever the values are, and at any depth: nothing of the second may be taken as more of the first.
    expectTokens<JSONTokenizer>({
        {R"(["a" "b"])", "<a>'a'!32"},
        {R"({"k":"v" "k2":"w"})", "<k>'v'!32"},
        {"[1\n 2]", "<a>'1'!32"},
        {"[true null]", "<a>'true'!32"},
        {R"([[1] [2]])", "<a><a>'1'</a>!32"},
        {R"([{"a":1} {"b":2}])", "<a><a>'1'</a>!32"},
        {R"({"a":{} "b":1})", "<a><></>!32"},
        {R"({"a":[] , "b":{"c":"x"}"d"})", "<a><a></a></a><b><c>'x'</c>!32"},
        {R"({"a":"x"y})", "<a>'x'!32"},
        // A number or word that the next value follows at once.
        {R"({"a":1"b":2})", "<a>!32"},
        {R"([true"x"])", "<a>!32"},
        {R"([null[1]])", "<a>!32"},
        {R"([-1.5{"a":1}])", "<a>!32"},
        {R"(1"x")", "!24"},
        // Whole documents may follow each other, as in a stream of them.
        {R"({"a":1} {"b":2})", "<a>'1'</a><b>'2'</b>"},
        {R"("x" 1)", "'x''1'"},
    });
    // Where each line is one document, a second one on the line is not.
    MemoryInput input("[1]\n[2] [3]\n");
    JSONTokenizer tokenizer(&input);
    tokenizer.setOneDocumentPerLine(true);
    EXPECT_EQ(tokensOf(tokenizer), "<a>'1'</a>");
    EXPECT_EQ(tokenizer.skipChar(), JSONTokenizer::Skipped::Character);
    EXPECT_EQ(tokensOf(tokenizer), "<a>'2'</a>!32");
}

TEST(JsonTokenizer, NeedsTheBracketThatClosesTheOpenOne)
{
    expectTokens<JSONTokenizer>({
        {R"({"a":[1,2}})", "<a><a>'1'</a><a>'2'!33"},
        {R"(["x"})", "<a>'x'!33"},
        {"[1,}", "<a>'1'</a><a>!33"},
        {R"({"a":1])", "<a>'1'!34"},
        {R"([{"a":"x"]])", "<a><a>'x'!34"},
        {R"({"a":{}])", "<a><></>!34"},
        {R"({"a":[{}],"b":{"c":[]}})", "<a><a><></></a></a><b><c><a></a></c></b>"},
    });
}

TEST(JsonTokenizer, KeepsTheCharacterOfAnEscapeThatJsonLacks)
{
    expectTokens<JSONTokenizer>({
        {R"({"k":"a\qb","\e":"\u00e9\uzz\x41"})", "<k>'aqb'</k><e>'éuzzx41'</e>"},
        // Before a line break the backslash goes, and the break is one line feed as anywhere else.
        {"[\"a\\\r\nb\"]", "<a>'a\nb'</a>"},
    });
}

TEST(JsonTokenizer, StepsFromLineToLine)
{
    MemoryInput input("{\"k\":1}\r\n\n[\"open\n[2]");
    JSONTokenizer tokenizer(&input);
    tokenizer.setOneDocumentPerLine(true);
    std::vector<std::string> lines;
    do
        lines.push_back(tokensOf(tokenizer));
    while (tokenizer.skipChar() == JSONTokenizer::Skipped::Character);
    EXPECT_EQ(lines, (std::vector{"<k>'1'</k>"s, ""s, "<a>'open'"s, "<a>'2'</a>"s}));
    EXPECT_EQ(tokenizer.line(), 4);
}

TEST(HtmlCharset, FindsTheDeclarationAsBrowsersDo)
{
    const std::pair<std::string, std::string> cases[] = {
        {"<html><META CHARSET='Shift_JIS'>", "Shift_JIS"},
        {"<meta/charset=\"latin1\"/>", "windows-1252"},
        // What the bytes of a page declare cannot be UTF-16.
        {"<meta charset=\"utf-16\">", "UTF-8"},
        {"<meta charset=euc-kr charset=koi8-r>", "EUC-KR"},
        {"<meta content='text/html; charset=\"koi8-r\"' http-equiv=Content-Type>", "KOI8-R"},
        {"<meta http-equiv=refresh content='charset=koi8-r'><meta charset=gbk>", "GBK"},
        {"<!--><meta charset=koi8-r>", "KOI8-R"},
        {"<!-- <meta charset=koi8-r> --><p title='<meta charset=gbk>'>", ""},
        {"<meta charset=no-such-charset><meta charset=big5>", "Big5"},
        {"<metal charset=koi8-r>", ""},
        {"<meta charset=koi8-r", ""},
        {std::string(1020, ' ') + "<meta charset=koi8-r>", ""},
    };
    for (const auto& [page, encoding] : cases)
        EXPECT_EQ(declaredHtmlCharset(page).encoding.toStdString(), encoding) << page;
    const HtmlCharset unknown = declaredHtmlCharset("<meta charset=' no-such-charset'>");
    EXPECT_TRUE(unknown.encoding.isEmpty());
    EXPECT_EQ(unknown.unknownLabel, "no-such-charset");
}

/// Blanks, tabs and line breaks of both kinds, `count` of them; `decoded` gets them as a text reads them.
std::string blankRun(std::size_t count, std::string* decoded = nullptr)
{
    const std::string pattern = "  \t\r\n \n";
    std::string run;
    while (run.size() + pattern.size() <= count)
        run += pattern;
    run.append(count - run.size(), ' ');
    if (decoded) {
        *decoded = run;
        for (std::size_t place; (place = decoded->find("\r\n")) != std::string::npos;)
            decoded->erase(place, 1);
    }
    return run;
}

TEST(Tokenizer, ReadsLongRunsOfBlanksWherePartsOfTheDocumentMeet)
{
    std::string text;
    const std::string run = blankRun(20'000, &text);
    expectTokens<XMLTokenizer>({
        {"<a" + run + "b" + run + "=" + run + "'1'" + run + "></a" + run + ">" + run + "<c/>" + run,
         "<a b=1></a>'" + text + "'<c></c>'" + text + "'"},
        {"<a>" + run + "x" + run + "</a>", "<a>'" + text + "x" + text + "'</a>"},
    });
    expectTokens<JSONTokenizer>({
        {run + "{" + run + "\"k\"" + run + ":" + run + "1" + run + "," + run + "\"m\"" + run + ":[" + run + "]" + run +
             "}" + run,
         "<k>'1'</k><m><a></a></m>"},
    });
}

/// Gives `head`, then `count` blanks, then `tail`, without holding the blanks.
class BlankRunInput final : public TokenizerInput {
public:
    BlankRunInput(std::string head, std::size_t count, std::string tail)
        : head_(std::move(head)), tail_(std::move(tail)), pattern_(blankRun(0x10000)), count_(count)
    {
    }

    std::int64_t read(void* buffer, std::size_t maxBytes) override
    {
        auto* out = static_cast<char*>(buffer);
        std::size_t written = 0;
        while (written < maxBytes && position_ < head_.size() + count_ + tail_.size()) {
            const auto [part, offset] = position_ < head_.size() ? std::pair(&head_, position_)
                                        : position_ < head_.size() + count_
                                            ? std::pair(&pattern_, std::size_t{0})
                                            : std::pair(&tail_, position_ - head_.size() - count_);
            std::size_t units = std::min(maxBytes - written, part->size() - offset);
            if (part == &pattern_)
                units = std::min(units, head_.size() + count_ - position_);
            std::copy_n(part->data() + offset, units, out + written);
            written += units;
            position_ += units;
        }
        return static_cast<std::int64_t>(written);
    }

private:
    std::string head_;
    std::string tail_;
    std::string pattern_;
    std::size_t count_;
    std::size_t position_ = 0;
};

TEST(Tokenizer, HoldsNoRunOfBlanksInMemory)
{
    constexpr std::size_t blanks = 0x4000000;
    const std::int64_t before = peakMemoryBytes();
    BlankRunInput xmlInput("<r><a x='1'", blanks, "/>");
    BlankRunInput textInput("<r><a/>", blanks, "<b/></r>");
    BlankRunInput jsonInput("{\"a\":", blanks, "1}");
    BlankRunInput instructionInput("<r><?php echo 1;", blanks, "?><a/></r>");
    XMLTokenizer xml(&xmlInput);
    XMLTokenizer text(&textInput);
    JSONTokenizer json(&jsonInput);
    XMLTokenizer instruction(&instructionInput);
    for (XMLJSONTokenizer* tokenizer :
         {static_cast<XMLJSONTokenizer*>(&xml), static_cast<XMLJSONTokenizer*>(&text),
          static_cast<XMLJSONTokenizer*>(&json), static_cast<XMLJSONTokenizer*>(&instruction)}) {
        tokenizer->setOptionFlag(false);
        tokenizer->setInputEncoding(InputEncoding::Utf8);
    }
    EXPECT_EQ(tokensOf(xml), "<r><a x=1></a>");
    EXPECT_EQ(tokensOf(json), "<a>'1'</a>");
    EXPECT_EQ(tokensOf(instruction), "<r><?php><a></a></r>");
    std::size_t texts = 0;
    for (TokenCode token = text.nextToken(); token < TokenCodeEndOfData; token = text.nextToken())
        texts += token == TokenCodeText && text.isBlankOnly();
    EXPECT_EQ(text.lastToken(), TokenCodeEndOfData);
    EXPECT_GT(texts, 1);
    if constexpr (peakMemoryIsMeaningful) {
        EXPECT_LT(peakMemoryBytes() - before, 0x1000000);
    }
}

TEST(Tokenizer, DetectsUnicodeEncodingsInPiecesOfAnySize)
{
    const QString text = QString("é王😀 ").repeated(200);
    for (const auto encoding : {QStringEncoder::Utf8, QStringEncoder::Utf16LE, QStringEncoder::Utf16BE,
                                QStringEncoder::Utf32LE, QStringEncoder::Utf32BE}) {
        for (const QString& mark : {QString(), QString(QChar(QChar::ByteOrderMark))}) {
            const auto encode = [&](const QString& document) {
                QStringEncoder encoder(encoding);
                return QByteArray(encoder(mark + document)).toStdString();
            };
            for (const std::size_t bytesPerRead : {1, 2, 3, 7, 100'000}) {
                SCOPED_TRACE(testing::Message() << "encoding " << encoding << ", reads of " << bytesPerRead);
                MemoryInput xmlInput(encode("<a>" + text + "</a>"), bytesPerRead);
                MemoryInput jsonInput(encode("[\"" + text + "\"]"), bytesPerRead);
                XMLTokenizer xml(&xmlInput, 0);
                JSONTokenizer json(&jsonInput, 0);
                EXPECT_EQ(tokensOf(xml), "<a>'" + text.toStdString() + "'</a>");
                EXPECT_EQ(tokensOf(json), "<a>'" + text.toStdString() + "'</a>");
            }
        }
    }
}

TEST(Tokenizer, ReadsOtherXmlInTheSystemCodePage)
{
    MemoryInput input("<a>5 \x80</a>");
    XMLTokenizer tokenizer(&input);
    EXPECT_EQ(tokensOf(tokenizer), "<a>'5 €'</a>");
}

TEST(Tokenizer, GuessesEncodings)
{
    const std::pair<std::string, std::string> cases[] = {
        {"<a>é</a>", "System"},
        {"<document>café au lait</document>", "UTF-8"},
        {"<document>caf\xE9 au lait</document>", "System"},
        {"<?xml version='1.0' encoding = ' euc-kr'?>", "euc-kr"},
        {"<?xml version='1.0' encoding='utf8'?>é", "UTF-8"},
        {"<?xml version='1.0' encoding='UTF-8'?>\xE9 ", "ERROR"},
        {"<?xml version='1.0'?><data encoding='base64'/>", "UTF-8"},
        {"<\0d\0o\0c\0u\0m\0e\0n\0t\0s\0 \0/\0>\0"s, "UTF-16"},
    };
    for (const auto& [bytes, name] : cases)
        EXPECT_EQ(guessTextEncoding(bytes).toStdString(), name) << bytes;
}

TEST(Tokenizer, NeverTakesAFailedReadForTheEnd)
{
    for (const auto& [document, tokens] :
         {Case{"", "!20"}, Case{"<a/>", "<a></a>!20"}, Case{"<a>cut", "<a>!20"}, Case{"<a><b c", "<a>!20"}}) {
        MemoryInput input(document);
        input.failsAtEnd = true;
        XMLTokenizer tokenizer(&input);
        EXPECT_EQ(tokensOf(tokenizer), tokens);
    }
    MemoryInput empty("");
    XMLTokenizer tokenizer(&empty);
    EXPECT_EQ(tokensOf(tokenizer), "!3");
}

TEST(Tokenizer, GoesToAPath)
{
    struct PathCase {
        QString path;
        bool zeroBased;
        std::string outcome; ///< the attribute n of the element found, or the error's number
    };
    const std::string document = "<r><a><b n='1'/></a><x><p><b/></x><a><b n='2'/><b n='3'><c n='4'/></b></a></r>";
    const PathCase cases[] = {
        {"/R/A/B", true, "1"},  {"r/a/b[1]", true, "3"},   {"r/a/b[2]", false, "3"}, {"r/a[1]/b", true, "2"},
        {"r/a/b/c", true, "4"}, {"r/a/b[0]", false, "!0"}, {"r/a/b[2]", true, "!0"}, {"r/a/b[]", false, "1"},
    };
    for (const auto& [path, zeroBased, outcome] : cases) {
        MemoryInput input(document);
        XMLTokenizer tokenizer(&input);
        TokenizerError error;
        const bool found = tokenizer.goToPath(path, zeroBased, &error);
        EXPECT_EQ(found ? utf8(*tokenizer.attributeValue(u"n")) : "!" + std::to_string(static_cast<int>(error.code)),
                  outcome)
            << path.toStdString();
    }
}

TEST(Tokenizer, ClimbsFromSiblingToSibling)
{
    MemoryInput input("<r><a n='1'><a n='inner'/></a><b/><a n='2'/></r>");
    XMLTokenizer tokenizer(&input);
    TokenizerError error;
    std::string visited;
    for (bool found = tokenizer.goToPath(u"r/a"); found; found = tokenizer.goToPath(u"../a", true, &error))
        visited += utf8(tokenizer.attributeValueAt(0));
    EXPECT_EQ(visited, "12");
    EXPECT_EQ(error.code, ParseCode::UnexpectedEndTag);
}

} // namespace
