#pragma once

#include <varnoque/one_row.h>

/// The columns of the first file of a run, which all later files must have too.
struct ReferenceColumns {
    /// Which number of columns the message gives first: the readers do not agree on it.
    enum class CountOrder { FileFirst, ReferenceFirst };

    QStringList names;
    QList<MetaInfo> metaData;
    CountOrder countOrder = CountOrder::FileFirst;

    /// The error for a file whose columns differ in number, name or meta-type; nothing when they agree.
    /// `format` ("Parquet") and `action` ("ReadParquet") are named in the message.
    std::optional<QString> mismatch(const QStringList& fileNames, const QList<MetaInfo>& fileMetaData,
                                    const QString& path, const QString& format, const QString& action) const;
};
