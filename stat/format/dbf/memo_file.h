#pragma once

#include "stat/format/dbf/file_window.h"
#include "stat/format/dbf/table_header.h"

#include <optional>

namespace dbf {

enum class MemoKind {
    Dbase, ///< .dbt
    FoxPro ///< .fpt
};

struct MemoOptions {
    bool inRam = false;
    std::size_t chunkBytes = 0;
};

/// The file that holds the texts of a table's memo fields, in numbered blocks.
class MemoFile {
public:
    /// Looks for a .dbt file, then for an .fpt file. Null when there is none that can be opened and has a header.
    static std::unique_ptr<MemoFile> openBeside(const GlobalParameters* globals, const QString& tablePath,
                                                Version version, const MemoOptions& options);

    MemoFile(const GlobalParameters* globals, const QString& path, MemoKind kind, Version version,
             const MemoOptions& options);

    const QString& path() const { return path_; }
    MemoKind kind() const { return kind_; }
    bool hasFailed() const { return window_.hasFailed(); }

    /// The stored bytes of the memo that a field refers to, valid until the next call; none for a field without one.
    /// Nothing when the file holds no such memo.
    std::optional<std::string_view> memoOf(std::string_view field);

private:
    std::size_t readBlockSize(Version version);
    std::optional<std::uint32_t> blockNumberOf(std::string_view field) const;
    std::optional<std::string_view> countedText(std::uint64_t offset, std::size_t length);
    std::optional<std::string_view> dbaseText(std::uint64_t offset);
    std::string_view terminatedText(std::uint64_t offset);

    QString path_;
    MemoKind kind_;
    FileWindow window_;
    std::size_t blockSize_ = 0; ///< 0 for a file that is of no use
};

} // namespace dbf
