/*
 * Picks a format from the ending of a file name by comparing it with a fixed table; the file
 * itself is not looked at.
 */
#include "stat/format/stat_read/file_format.h"

namespace stat_read {

std::optional<FileFormat> formatOfFileName(const QString& name)
{
    // The dot is part of each ending, so "a.zsav" does not match ".sav", and the order of entries
    // does not matter.
    static constexpr std::pair<QStringView, FileFormat> extensions[] = {{u".sas7bdat", FileFormat::Sas},
                                                                        {u".sav", FileFormat::SpssSav},
                                                                        {u".zsav", FileFormat::SpssSav},
                                                                        {u".por", FileFormat::SpssPor},
                                                                        {u".dta", FileFormat::Stata}};
    for (const auto& [extension, format] : extensions) {
        if (name.endsWith(extension, Qt::CaseInsensitive))
            return format;
    }
    return std::nullopt;
}

} // namespace stat_read
