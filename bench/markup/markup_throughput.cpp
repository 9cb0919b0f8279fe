// How fast UTF-8 text goes through conversion, tokenizer and tree builder together, as the JSON, XML and workbook
// readers use them. Prints megabytes of input per second, for tokens alone and with a tree built for every row.
#include "common/markup/json_tokenizer.h"
#include "common/markup/subtree_builder.h"
#include "common/markup/xml_tokenizer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

constexpr std::size_t defaultMegabytes = 200;
constexpr std::size_t bytesPerMegabyte = 1'000'000;
/// What the readers ask of their inputs in one read.
constexpr std::size_t readBytes = 1 << 16;

/// Hands out a document in reads of a fixed size, as a file would.
class Document final : public TokenizerInput {
public:
    explicit Document(const std::string& bytes) : bytes_(bytes) {}

    std::int64_t read(void* buffer, std::size_t maxBytes) override
    {
        const std::size_t count = std::min({maxBytes, readBytes, bytes_.size() - position_});
        std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
        return static_cast<std::int64_t>(count);
    }

private:
    const std::string& bytes_;
    std::size_t position_ = 0;
};

struct Row {
    std::string name;
    std::string comment;
    double amount;
    unsigned code;
};

/// Rows like those of a table export: numbers, short names, and longer texts with a few accented letters.
template <typename WriteRow>
std::string makeDocument(std::size_t bytes, std::string_view head, std::string_view tail, WriteRow writeRow)
{
    std::mt19937 random(1);
    const char* const words[] = {"north", "south", "café", "delivery", "Straße", "open", "closed", "order", "item"};
    std::string document(head);
    while (document.size() < bytes) {
        Row row{.name = words[random() % std::size(words)],
                .comment = {},
                .amount = random() % 100'000 / 100.0,
                .code = static_cast<unsigned>(random() % 1'000'000)};
        for (unsigned word = 0; word < 8 + random() % 8; ++word)
            row.comment += std::string(words[random() % std::size(words)]) + ' ';
        writeRow(document, row, document.size() > std::size(head) + 1);
    }
    return document.append(tail);
}

std::string jsonDocument(std::size_t bytes)
{
    return makeDocument(bytes, "[", "]\n", [](std::string& out, const Row& row, bool more) {
        char amount[32];
        std::snprintf(amount, sizeof amount, "%.2f", row.amount);
        out += std::string(more ? ",\n" : "\n") + R"({"name":")" + row.name + R"(","code":)" +
               std::to_string(row.code) + R"(,"amount":)" + amount + R"(,"comment":")" + row.comment + R"("})";
    });
}

std::string xmlDocument(std::size_t bytes)
{
    return makeDocument(bytes, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rows>", "\n</rows>\n",
                        [](std::string& out, const Row& row, bool) {
                            char amount[32];
                            std::snprintf(amount, sizeof amount, "%.2f", row.amount);
                            out += "\n<row code=\"" + std::to_string(row.code) + "\"><name>" + row.name +
                                   "</name><amount>" + amount + "</amount><comment>" + row.comment + "</comment></row>";
                        });
}

template <typename Tokenizer>
std::size_t countTokens(Tokenizer& tokenizer)
{
    std::size_t tokens = 0;
    for (TokenCode token = tokenizer.nextToken(); token != TokenCodeEndOfData; token = tokenizer.nextToken()) {
        if (token == TokenCodeError) {
            std::fprintf(stderr, "error %d\n", static_cast<int>(tokenizer.errorCode()));
            std::exit(1);
        }
        ++tokens;
    }
    return tokens;
}

/// Builds the elements below `outermost` one after the other, as the readers build rows. The values of a JSON
/// array at the top are elements at the top.
template <typename Tokenizer>
std::size_t countRows(Tokenizer& tokenizer, QStringView outermost)
{
    SubtreeBuilder builder;
    TokenizerError error;
    if (!outermost.isEmpty() && !tokenizer.goToPath(outermost, true, &error)) {
        std::fprintf(stderr, "no %s\n", qPrintable(outermost.toString()));
        std::exit(1);
    }
    std::size_t rows = 0;
    while (!builder.readXMLElement(tokenizer, &error).isEmpty())
        ++rows;
    if (tokenizer.isCutShort() || (error.code != ParseCode::Ok && error.code != ParseCode::NoTagFound)) {
        std::fprintf(stderr, "build error %d\n", static_cast<int>(error.code));
        std::exit(1);
    }
    return rows;
}

template <typename Tokenizer, typename Work>
void measure(const char* what, const std::string& document, Work work)
{
    double best = 0;
    std::size_t count = 0;
    for (int round = 0; round < 3; ++round) {
        Document input(document);
        Tokenizer tokenizer(&input);
        const auto start = std::chrono::steady_clock::now();
        count = work(tokenizer);
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        best = std::max(best, static_cast<double>(document.size()) / bytesPerMegabyte / seconds.count());
    }
    std::printf("%-28s %8.0f MB/s  (%zu)\n", what, best, count);
}

} // namespace

/// Arguments: the megabytes of each document, and "json" or "xml" for only one of them.
int main(int argc, char** argv)
{
    const std::size_t megabytes = argc > 1 ? std::stoul(argv[1]) : defaultMegabytes;
    const std::string_view only = argc > 2 ? argv[2] : "";
    std::printf("%zu MB of UTF-8, best of 3; the count of tokens or rows in brackets\n", megabytes);
    if (only != "xml") {
        const std::string json = jsonDocument(megabytes * bytesPerMegabyte);
        measure<JSONTokenizer>("JSON tokens", json, [](auto& tokenizer) { return countTokens(tokenizer); });
        measure<JSONTokenizer>("JSON tokens and rows", json, [](auto& tokenizer) { return countRows(tokenizer, {}); });
    }
    if (only != "json") {
        const std::string xml = xmlDocument(megabytes * bytesPerMegabyte);
        measure<XMLTokenizer>("XML tokens", xml, [](auto& tokenizer) { return countTokens(tokenizer); });
        measure<XMLTokenizer>("XML tokens and rows", xml,
                              [](auto& tokenizer) { return countRows(tokenizer, u"rows"); });
    }
}
