#include "common/input/compressed_file_reader.h"
#include "support.h"

namespace {

/// Stops early, since a few kilobytes of codes can stand for gigabytes. Nothing after a failure.
std::optional<std::string> readStart(const QString& name, std::size_t blockBytes)
{
    constexpr std::size_t wantedBytes = 3 << 16;
    CompressedFileReader reader(nullptr, name, false);
    std::string text(wantedBytes, '\0');
    std::size_t done = 0;
    for (std::int64_t count = 1; count > 0; done += static_cast<std::size_t>(count)) {
        count = reader.read(text.data() + done, std::min(blockBytes, wantedBytes - done));
        if (count < 0)
            return std::nullopt;
    }
    return text.substr(0, done);
}

} // namespace

/// The input is a .Z file, which must decode alike for any read size.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const SilentLog silence;
    const QString name = scratchFile("input.Z", asText(data, size));
    if (readStart(name, 61) != readStart(name, 1 << 16))
        std::abort();
    return 0;
}
