#include "common/text/legacy_tables.h"

#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include <iconv.h>

namespace legacy_tables {
namespace {

/// A run of codes, from `pointer` on, that stand for consecutive characters.
struct Correction {
    std::size_t pointer;
    char32_t codePoint;
    std::size_t count = 1;
};

// Where browsers read a code otherwise than glibc's BIG5-HKSCS: HKSCS codes that HKSCS-2008 took back, the
// control pictures and the euro sign of the Windows code page, and the Windows forms of a few symbols.
constexpr Correction big5Corrections[] = {
    {2082, 0x7BB8},     {2088, 0x7C06},  {2103, 0x7CCE},  {2114, 0x7DD2},    {2123, 0x7E1D},  {2148, 0x8005},
    {2151, 0x8028},     {2221, 0x83C1},  {2239, 0x84A8},  {2244, 0x840F},    {2303, 0x89A6},  {2304, 0x89A9},
    {2354, 0x8D77},     {2400, 0x90FD},  {2413, 0x92B9},  {2477, 0x975C},    {2498, 0x97FF},  {2605, 0x9F16},
    {2673, 0x8503},     {2746, 0x5159},  {2747, 0x515B},  {2748, 0x515D, 2}, {2771, 0x936E},  {2780, 0x7479},
    {2990, 0x6D67},     {3087, 0x799B},  {3259, 0x9097},  {3301, 0x975D},    {3436, 0x701E},  {3451, 0x5B28},
    {4136, 0x7201},     {4138, 0x77D7},  {4141, 0x7E87},  {4182, 0x99D6},    {4206, 0x91D4},  {4220, 0x60DE},
    {4230, 0x6FB6},     {4241, 0x8F36},  {4258, 0x4FBB},  {4273, 0x71DF},    {4279, 0x9104},  {4282, 0x9DF0},
    {4294, 0x83CF},     {4329, 0x5C10},  {4330, 0x79E3},  {4349, 0x5A67},    {4419, 0x8F0B},  {4422, 0x7B51},
    {4494, 0x62D0},     {4624, 0x6062},  {4694, 0x75F9},  {4708, 0x6C4A},    {4742, 0x9B2E},  {4748, 0x9F17},
    {4815, 0x50ED},     {4828, 0x5F0C},  {4902, 0x880F},  {4922, 0x62CE},    {4982, 0x7468},  {4992, 0x7162},
    {4997, 0x7250},     {5029, 0x2027},  {5038, 0xFE51},  {5050, 0x2574},    {5120, 0xAF},    {5121, 0xFFE3},
    {5123, 0x2CD},      {5153, 0xFF5E},  {5168, 0x2295},  {5169, 0x2299},    {5180, 0xFF0F},  {5181, 0xFF3C},
    {5182, 0x2215},     {5183, 0xFE68},  {5185, 0xFFE5},  {5187, 0xFFE0, 2}, {5287, 0x5341},  {5289, 0x5345},
    {5432, 0x2400, 32}, {5464, 0x2421},  {5465, 0x20AC},  {10942, 0x5EF4},   {10946, 0x65E0}, {10948, 0x7676},
    {10950, 0x96B6},    {10957, 0x3003}, {10958, 0x4EDD}, {19028, 0x5029},   {19035, 0x507D}, {19088, 0x5305},
    {19096, 0x5344},    {19112, 0x537F}, {19162, 0x5605}, {19240, 0x5A77},   {19299, 0x5E75}, {19305, 0x5ED0},
    {19326, 0x5F58},    {19355, 0x60A4}, {19398, 0x6490}, {19439, 0x6674},   {19454, 0x675E}, {19553, 0x6C9C},
    {19554, 0x6E1D},    {19557, 0x6E2F}, {19611, 0x716E}, {19643, 0x732A},   {19672, 0x745C}, {19697, 0x74E9},
    {19748, 0x7809},
};

// glibc follows GB18030-2005, which gave the vertical forms and some ideographs their own characters; browsers keep
// them where GB18030-2000 put them, and read A3A0 as the ideographic space.
constexpr Correction gb18030Corrections[] = {
    {6555, 0x3000},  {7182, 0xE78D, 7},  {7201, 0xE794, 2},  {7208, 0xE796},     {23767, 0xE816, 3},
    {23775, 0xE81E}, {23783, 0xE826},    {23788, 0xE82B, 2}, {23794, 0xE831, 2}, {23804, 0xE83B},
    {23812, 0xE843}, {23829, 0xE854, 2}, {23845, 0xE864},
};
constexpr Correction gb18030FourByteCorrections[] = {{19057, 0x9FB4, 8}, {39076, 0xFE10, 10}};

/// The few bytes where a glibc single-byte converter and browsers differ, beyond the undefined bytes of the Windows
/// code pages, which browsers read as the C1 controls of the same value.
struct SingleByteCorrection {
    std::string_view encoding;
    unsigned char byte;
    char16_t character;
};
constexpr SingleByteCorrection singleByteCorrections[] = {
    {"KOI8-U", 0xAE, 0x045E},    {"KOI8-U", 0xBE, 0x040E},       {"macintosh", 0xC6, 0x2206},
    {"macintosh", 0xF0, 0xF8FF}, {"windows-1255", 0xCA, 0x05BA}, {"x-mac-cyrillic", 0xFF, 0x20AC},
};
constexpr char16_t firstC1Control = 0x80;
constexpr char16_t lastC1Control = 0x9F;

/// Reads codes through a glibc converter.
class Converter {
public:
    explicit Converter(const char* name) : descriptor_(iconv_open("UTF-32LE", name)) {}
    ~Converter()
    {
        if (isOpen())
            iconv_close(descriptor_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool isOpen() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

    /// The one character that each code stands for on its own; 0 for a code that is invalid or stands for more than
    /// one. The codes go through in one call, which costs far less than one call each, with a line feed after each
    /// to keep their characters apart.
    std::vector<char32_t> decodeEach(const std::vector<std::string>& codes)
    {
        std::string input;
        std::vector<std::size_t> ends; // of each code, where its line feed is
        for (const std::string& code : codes) {
            input += code;
            ends.push_back(input.size());
            input += lineFeed;
        }
        std::vector<char32_t> output = convertLines(input, ends);
        return splitLines(output, codes.size());
    }

private:
    static constexpr char lineFeed = '\n';
    /// Room for a letter, its accent and the line feed, for each byte.
    static constexpr std::size_t maxCharactersPerByte = 3;

    /// Converts what it can, and leaves an empty line for a code that it cannot read.
    std::vector<char32_t> convertLines(std::string& input, const std::vector<std::size_t>& ends)
    {
        std::vector<char32_t> output(input.size() * maxCharactersPerByte + 1);
        char* in = input.data();
        std::size_t inLeft = input.size();
        char* out = reinterpret_cast<char*>(output.data());
        std::size_t outLeft = output.size() * sizeof(char32_t);
        while (inLeft > 0 && iconv(descriptor_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) &&
               errno == EILSEQ) {
            // The code that holds the invalid byte loses what it gave so far and ends where its line feed is.
            const auto at = static_cast<std::size_t>(in - input.data());
            const std::size_t end = *std::lower_bound(ends.begin(), ends.end(), at);
            auto* written = reinterpret_cast<char32_t*>(out);
            while (written != output.data() && qFromLittleEndian(written[-1]) != lineFeed)
                --written;
            *written++ = qToLittleEndian(static_cast<char32_t>(lineFeed));
            out = reinterpret_cast<char*>(written);
            outLeft = static_cast<std::size_t>(output.data() + output.size() - written) * sizeof(char32_t);
            in = input.data() + end + 1;
            inLeft = input.size() - end - 1;
        }
        iconv(descriptor_, nullptr, nullptr, &out, &outLeft);
        output.resize(static_cast<std::size_t>(reinterpret_cast<char32_t*>(out) - output.data()));
        return output;
    }

    static std::vector<char32_t> splitLines(const std::vector<char32_t>& output, std::size_t count)
    {
        std::vector<char32_t> characters(count);
        std::size_t line = 0;
        std::size_t length = 0;
        for (const char32_t unit : output) {
            const char32_t character = qFromLittleEndian(unit);
            if (character != static_cast<char32_t>(lineFeed)) {
                if (line < count)
                    characters[line] = ++length == 1 ? character : 0;
                continue;
            }
            ++line;
            length = 0;
        }
        // A converter that read the line feeds otherwise is of no use.
        return line == count ? characters : std::vector<char32_t>();
    }

    iconv_t descriptor_;
};

/// Fills a table of `size` codes: `bytesOf` gives the bytes that the converter reads for a pointer.
template <typename BytesOf>
std::vector<char32_t> fill(const char* iconvName, std::size_t size, BytesOf bytesOf,
                           std::span<const Correction> corrections = {})
{
    Converter converter(iconvName);
    if (!converter.isOpen())
        return {};
    std::vector<std::string> codes(size);
    for (std::size_t pointer = 0; pointer < size; ++pointer)
        codes[pointer] = bytesOf(pointer);
    std::vector<char32_t> characters = converter.decodeEach(codes);
    if (characters.empty())
        return {};
    for (const Correction& correction : corrections) {
        for (std::size_t i = 0; i < correction.count; ++i)
            characters[correction.pointer + i] = correction.codePoint + static_cast<char32_t>(i);
    }
    return characters;
}

std::string bytes(std::initializer_list<std::size_t> values)
{
    std::string text;
    for (const std::size_t value : values)
        text += static_cast<char>(value);
    return text;
}

constexpr std::size_t jis0208Pointers = 11280;
constexpr std::size_t rowsOf94 = jisTrails * jisTrails;
constexpr std::size_t eucKrPointers = 23940;
constexpr std::size_t big5Pointers = 19782;
constexpr std::size_t gb18030Pointers = 23940;

} // namespace

const std::vector<char32_t>& jis0208()
{
    // windows-31j has the NEC and IBM rows where browsers have them, also for EUC-JP, whose glibc converters lack
    // them or put them in the private use area.
    static const std::vector<char32_t> codes = fill("WINDOWS-31J", jis0208Pointers, [](std::size_t pointer) {
        const std::size_t lead = pointer / shiftJisTrails;
        const std::size_t trail = pointer % shiftJisTrails;
        return bytes({lead + (lead < 0x1F ? 0x81 : 0xC1), trail + (trail < 0x3F ? 0x40 : 0x41)});
    });
    return codes;
}

const std::vector<char32_t>& jis0212()
{
    static const std::vector<char32_t> codes = fill("EUC-JP", rowsOf94, [](std::size_t pointer) {
        return bytes({0x8F, 0xA1 + pointer / jisTrails, 0xA1 + pointer % jisTrails});
    });
    return codes;
}

const std::vector<char32_t>& eucKr()
{
    static const std::vector<char32_t> codes = fill("CP949", eucKrPointers, [](std::size_t pointer) {
        return bytes({0x81 + pointer / eucKrTrails, 0x41 + pointer % eucKrTrails});
    });
    return codes;
}

const std::vector<char32_t>& big5()
{
    static const std::vector<char32_t> codes = fill(
        "BIG5-HKSCS", big5Pointers,
        [](std::size_t pointer) {
            const std::size_t trail = pointer % big5Trails;
            return bytes({0x81 + pointer / big5Trails, trail + (trail < 0x3F ? 0x40 : 0x62)});
        },
        big5Corrections);
    return codes;
}

const std::vector<char32_t>& gb18030()
{
    static const std::vector<char32_t> codes = fill(
        "GB18030", gb18030Pointers,
        [](std::size_t pointer) {
            const std::size_t trail = pointer % gb18030Trails;
            return bytes({0x81 + pointer / gb18030Trails, trail + (trail < 0x3F ? 0x40 : 0x41)});
        },
        gb18030Corrections);
    return codes;
}

const std::vector<char32_t>& gb18030FourByte()
{
    static const std::vector<char32_t> codes = fill(
        "GB18030", gb18030FourBytePointers,
        [](std::size_t pointer) {
            return bytes(
                {0x81 + pointer / 12600, 0x30 + pointer / 1260 % 10, 0x81 + pointer / 10 % 126, 0x30 + pointer % 10});
        },
        gb18030FourByteCorrections);
    return codes;
}

const SingleByteTable* singleByte(std::string_view name, const char* iconvName)
{
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<const SingleByteTable>, std::less<>> tables;
    const std::scoped_lock lock(mutex);
    if (const auto found = tables.find(name); found != tables.end())
        return found->second.get();

    const std::vector<char32_t> characters =
        fill(iconvName, SingleByteTable().size(), [](std::size_t i) { return bytes({0x80 + i}); });
    if (characters.empty())
        return nullptr;
    auto table = std::make_unique<SingleByteTable>();
    for (std::size_t i = 0; i < table->size(); ++i) {
        const bool isUndefinedControl = characters[i] == 0 && 0x80 + i <= lastC1Control;
        (*table)[i] = static_cast<char16_t>(isUndefinedControl ? firstC1Control + i : characters[i]);
    }
    for (const SingleByteCorrection& correction : singleByteCorrections) {
        if (correction.encoding == name)
            (*table)[correction.byte - 0x80] = correction.character;
    }
    return tables.emplace(name, std::move(table)).first->second.get();
}

} // namespace legacy_tables
