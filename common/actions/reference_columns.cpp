/*
 * Compares a later file's columns with those of the first file and words the first difference
 * found. The number of columns is compared before anything else, then name and meta-type column by
 * column.
 */
#include "common/actions/reference_columns.h"

namespace {

// The meta-type's value is itself a Latin-1 character code, so it is shown as that letter.
QString letterOf(const MetaInfo& info)
{
    return QChar::fromLatin1(static_cast<char>(info.type));
}

} // namespace

std::optional<QString> ReferenceColumns::mismatch(const QStringList& fileNames, const QList<MetaInfo>& fileMetaData,
                                                  const QString& path, const QString& format,
                                                  const QString& action) const
{
    // Equal sizes are what allow one index for both name lists below. The metadata lists are not
    // measured, so each must have an entry for every name.
    if (fileNames.size() != names.size()) {
        // For 5 columns in the file and 7 in the reference, FileFirst gives "5!=7" and
        // ReferenceFirst "7!=5".
        QString counts[] = {QString::number(fileNames.size()), QString::number(names.size())};
        if (countOrder == CountOrder::ReferenceFirst)
            counts[0].swap(counts[1]);
        return QString("Error: The %4 file '%3' does have the right number of columns (%1!=%2)")
            .arg(counts[0], counts[1], path, format);
    }

    const QString opening = QString("An error occurred while initializing the '%1' Action \n").arg(action);
    // Runs from the last column to the first, so of several differences the rightmost is reported.
    for (qsizetype column = names.size() - 1; column >= 0; --column) {
        if (fileNames[column] != names[column]) {
            return opening + QString("The name of the column %1 do not match in first file and file '%2' ('%3'!='%4'")
                                 .arg(QString::number(column), path, names[column], fileNames[column]);
        }
        if (fileMetaData[column].type != metaData[column].type) {
            return opening +
                   QString("The Meta-type of the column '%3' do not match in first file and file '%4' (type: %1!=%2)")
                       .arg(letterOf(fileMetaData[column]), letterOf(metaData[column]), names[column], path);
        }
    }
    return std::nullopt;
}
