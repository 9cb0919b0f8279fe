// A JSON or XML document through the tokenizer, the tree and the readers' level engine, and through Auto Fill-In's
// explorer; of JSON, the fields of children read straight from the tokens must also be those of the tree. The first
// byte chooses the format and its options.
#include "common/markup/json_tokenizer.h"
#include "common/markup/xml_tokenizer.h"
#include "support.h"
#include "tree_read/format/child_fields.h"
#include "tree_read/format/level_engine.h"
#include "tree_read/format/structure_explorer.h"

#include <algorithm>
#include <cstring>

using namespace tree_read;

namespace {

// Hands out the document from the front and drops what it has handed out, so a second pass needs a
// new object. At the end a read answers 0.
class BytesInput final : public TokenizerInput {
public:
    explicit BytesInput(std::string_view bytes) : bytes_(bytes) {}

    std::int64_t read(void* buffer, std::size_t maxBytes) override
    {
        const std::size_t count = std::min({maxBytes, bytes_.size(), std::size_t{97}}); // reads of odd sizes
        std::memcpy(buffer, bytes_.data(), count);
        bytes_.remove_prefix(count);
        return static_cast<std::int64_t>(count);
    }

private:
    std::string_view bytes_;
};

// The bool of each pair becomes the tag-name flag of that field.
CompiledLevel level(const char* path, std::initializer_list<std::pair<const char*, bool>> fields, bool subtags)
{
    CompiledLevel compiled{.path = NodePath(QString(path)), .subtagColumn = subtags};
    for (const auto& [fieldPath, tagName] : fields)
        compiled.fields.push_back({NodePath(QString(fieldPath)), tagName});
    return compiled;
}

// Goes over the document twice with one tokenizer: first to explore its structure, then to turn
// the elements at "r" into rows.
template <typename Tokenizer>
void readRows(std::string_view document, bool options, bool perLine)
{
    BytesInput input(document);
    Tokenizer tokenizer(&input, 1024);
    // The branch not taken is not instantiated, so each one can use members of its own tokenizer
    // type.
    if constexpr (std::is_same_v<Tokenizer, XMLTokenizer>) {
        tokenizer.setHtmlMode(options);
        tokenizer.ignoreUnknownEntities = tokenizer.ignoreEmptyTag = tokenizer.ignoreInvalidCharInTagName = options;
    } else {
        tokenizer.setRootName(u"");
        tokenizer.permissiveNumbers = options;
        tokenizer.setOneDocumentPerLine(perLine);
    }
    SubtreeBuilder builder;
    exploreStructurePaths(tokenizer, builder, {.levelPath = "", .structureCount = 20, .oneJSONPerRow = perLine});

    // The exploration has used up the first input, which cannot be rewound.
    BytesInput again(document);
    tokenizer.setInput(&again);
    tokenizer.reset();
    // The paths mix plain names, an index, an empty path and one of two steps. The options flag
    // also switches the subtag column of the last level and the form of tag names.
    LevelEngine engine({level("", {{"a", false}, {"[1]", false}, {"", true}, {"b?", false}}, true),
                        level("b", {{"", false}, {"c/d", true}}, false), level("", {{"x", false}}, options)},
                       options ? TagNameForm::Summary : TagNameForm::Sequence);
    // The engine is asked for the count, because the levels carry subtag flags besides their seven
    // fields.
    std::vector<Cell> cells(engine.columnCount());
    if (!tokenizer.goToPath(u"r"))
        return;
    for (int elements = 0; elements < 1000; ++elements) {
        TokenizerError error;
        const DomNode element = builder.readXMLElement(tokenizer, &error);
        // An element that ends with an unmatched end tag is still turned into rows; any other
        // error ends the run.
        if (error.code != ParseCode::Ok && error.code != ParseCode::UnmatchedEndTag)
            return;
        // start sets the engine on the element, and each advance that answers true leaves one row
        // in the cells.
        for (engine.start(element, cells.data()); engine.advance(cells.data());) {
            for (const Cell cell : cells)
                static_cast<void>(stringCellSize(cell));
        }
    }
}

/// Reads the elements at "r", or each line as one, both ways and aborts where the cells differ.
void compareChildFields(std::string_view document, bool options, bool perLine)
{
    // Both tokenizers must get the same settings, or a difference could come from the setup and
    // not from the two ways of reading.
    const auto tokenizerOn = [&](BytesInput& input) {
        auto tokenizer = std::make_unique<JSONTokenizer>(&input, 1024);
        tokenizer->setRootName(u"");
        tokenizer->permissiveNumbers = options;
        tokenizer->setOneDocumentPerLine(perLine);
        return tokenizer;
    };
    // "a" and "A" differ only in case, so both ways must agree on how case counts.
    const CompiledLevel fields = level("", {{"a", false}, {"b", false}, {"A", false}, {"_", false}}, options);
    BytesInput forTree(document);
    BytesInput forFields(document);
    const auto treeTokenizer = tokenizerOn(forTree);
    const auto fieldTokenizer = tokenizerOn(forFields);
    // Without perLine both tokenizers first move to "r", and a document where either finds none is
    // left without an abort. With perLine reading starts at the first entry.
    if (!perLine && (!treeTokenizer->goToPath(u"r") || !fieldTokenizer->goToPath(u"r")))
        return;

    SubtreeBuilder builder;
    LevelEngine engine({fields}, TagNameForm::Summary);
    // Built from the same level as the engine, so that index i means the same column in both cell
    // arrays.
    ChildFields direct(fields);
    std::vector<Cell> fromTree(engine.columnCount());
    std::vector<Cell> fromTokens(engine.columnCount());
    for (int elements = 0; elements < 1000; ++elements) {
        TokenizerError error;
        const DomNode element =
            perLine ? builder.readJSONEntry(*treeTokenizer, &error) : builder.readXMLElement(*treeTokenizer, &error);
        const ParseCode code = perLine ? direct.readEntry(*fieldTokenizer) : direct.read(*fieldTokenizer);
        // Compared before any return, so that the two ways must also agree on how they fail.
        if (code != error.code || direct.foundOnlyText() != builder.foundOnlyText())
            std::abort();
        // NoTagFound goes on to the next entry when reading per line, but there are no cells to
        // compare for it.
        if (code != ParseCode::Ok && code != ParseCode::UnmatchedEndTag && code != ParseCode::NoTagFound)
            return;
        if (code != ParseCode::NoTagFound) {
            engine.start(element, fromTree.data());
            direct.publish(fromTokens.data());
            for (std::size_t i = 0; i < fromTree.size(); ++i) {
                // Missing cells are compared apart from the text, because a missing cell and an
                // empty one could give equal strings.
                if ((fromTree[i] == missingTextCell) != (fromTokens[i] == missingTextCell) ||
                    textOf(fromTree[i]).toQString() != textOf(fromTokens[i]).toQString())
                    std::abort();
            }
        }
        // Between two entries both tokenizers step over one character, which keeps them side by
        // side. If either has none to skip, the comparison ends.
        if (perLine) {
            if (treeTokenizer->skipChar() != JSONTokenizer::Skipped::Character ||
                fieldTokenizer->skipChar() != JSONTokenizer::Skipped::Character)
                return;
        } else if (code != ParseCode::Ok) {
            // The cells of an element with an unmatched end tag have been compared by now, but
            // nothing after it is read.
            return;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t choice = data[0];
    const std::string_view document = asText(data + 1, size - 1);
    // Bit 0 chooses JSON, bit 1 the lenient options and bit 2 one document per line. So 7 is JSON
    // with both, and 2 is XML in HTML mode. For XML bit 2 has no effect.
    if (choice & 1) {
        readRows<JSONTokenizer>(document, choice & 2, choice & 4);
        compareChildFields(document, choice & 2, choice & 4);
    } else
        readRows<XMLTokenizer>(document, choice & 2, false);
    return 0;
}
