/*
 * Expands a pattern into full paths and turns the position in that list into one progress figure.
 */
#include "common/actions/input_files.h"

#include <varnoque/files.h>

#include <algorithm>

InputFiles InputFiles::matching(const QString& pattern, NoMatch noMatch)
{
    QString directory;
    QStringList paths = listFiles(pattern, &directory);
    for (QString& path : paths)
        path.prepend(directory);
    if (paths.isEmpty() && noMatch == NoMatch::MissingFile)
        paths.append(pattern);
    return InputFiles(paths);
}

float InputFiles::overallProgress(float fraction) const
{
    // Also true of an empty list, so the division below never sees a count of zero.
    if (atEnd())
        return 1;
    // A negative fraction or NaN counts as 0. Half of the second of four files gives (1 + 0.5) / 4
    // = 0.375.
    const float known = fraction > 0 ? std::min(fraction, 1.0F) : 0;
    return (static_cast<float>(index_) + known) / static_cast<float>(count());
}
