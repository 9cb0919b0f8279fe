#pragma once

#include <varnoque/user_interface.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <string_view>

inline std::string_view asText(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

/// A path in a folder that lasts as long as the fuzzer.
inline QString scratchPath(const QString& name)
{
    static const QTemporaryDir folder;
    return folder.filePath(name);
}

/// For parsers that read files. Answers the path.
inline QString scratchFile(const QString& name, std::string_view bytes)
{
    QFile file(scratchPath(name));
    if (!file.open(QIODevice::WriteOnly) || (!bytes.empty() && file.write(bytes.data(), std::ssize(bytes)) < 0))
        std::abort();
    return file.fileName();
}

/// Keeps the log quiet while it lives.
class SilentLog final : public UserInterface {
    void log(LogLevel /*level*/, const QString& /*text*/) override {}
};
