#pragma once

#include <varnoque/global_parameters.h>

/// `name` as it is when it is absolute or empty, or when there is no graph; otherwise inside the graph's folder.
inline QString absolutePath(const GlobalParameters* globals, const QString& name)
{
    return globals == nullptr || name.isEmpty() || name.startsWith(u'/') ? name : globals->workingDir() + name;
}

/// Where the "@" of "package.zip@entry" or "package.xlsx@entry" stands; -1 in any other name.
inline qsizetype entrySeparatorIndex(const QString& name)
{
    for (const QStringView marker : {QStringView(u".zip@"), QStringView(u".xlsx@")}) {
        if (const qsizetype index = name.indexOf(marker); index >= 0)
            return index + marker.size() - 1;
    }
    return -1;
}
