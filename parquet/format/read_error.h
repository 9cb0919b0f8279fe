#pragma once

#include <stdexcept>
#include <string>

namespace parquet {

/// Why a file cannot be read, in words for the user, as UTF-8. It does not leave ParquetReader.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void throwDamagedPage()
{
    throw ReadError("damaged page");
}

[[noreturn]] inline void throwDamagedFooter()
{
    throw ReadError("damaged footer");
}

/// For what is sound, but beyond this reader.
[[noreturn]] inline void throwUnsupported(const std::string& feature)
{
    throw ReadError("unsupported " + feature);
}

} // namespace parquet
