#pragma once

#include <QString>

#include <optional>

namespace stat_read {

/// Graphs store the number, so a value may be none of these.
enum class FileFormat { Sas, SpssSav, SpssPor, Stata };

constexpr bool isKnown(FileFormat format)
{
    return format >= FileFormat::Sas && format <= FileFormat::Stata;
}

/// The format that the extension stands for, whatever its case.
std::optional<FileFormat> formatOfFileName(const QString& name);

} // namespace stat_read
