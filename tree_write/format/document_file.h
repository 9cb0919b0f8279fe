#pragma once

#include "common/output/output_file.h"
#include "common/output/temporary_output.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tree_write {

enum class Encoding { Utf8, Utf16LE };

/// A text file that is handed UTF-8 and stores it in its own encoding.
///
/// A file that is replaced stays as it is until the new one is closed, because an action upstream may still be
/// reading it.
class DocumentFile {
public:
    /// Null when the file cannot be opened.
    static std::unique_ptr<DocumentFile> open(const GlobalParameters* globals, const QString& name, OpenMode mode,
                                              Encoding encoding);

    /// Whether nothing stands in the file yet, also in one that is appended to.
    bool isEmpty() const { return file_->tell() == 0; }

    /// `utf8` ends between two characters.
    Status write(std::string_view utf8);
    Status close();

private:
    explicit DocumentFile(Encoding encoding) : encoding_(encoding) {}

    std::string_view encoded(std::string_view utf8);

    Encoding encoding_;
    std::vector<char> utf16_;
    std::optional<TemporaryOutput> replacement_;
    std::unique_ptr<MyWriteFile> file_;
};

} // namespace tree_write
