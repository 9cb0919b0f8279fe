/*
 * Writes rows through a ParquetOutput that is chosen when the first row arrives, since the columns
 * and their types are taken from that row. beginOutput() resolves the columns, turns them into a
 * file layout and picks a single file, numbered files or a file per value; from then on each row
 * goes straight to output_. The parameters hold sizes in KB and MB, which become bytes only on the
 * way to the output.
 */
#include "parquet/write_parquet_action.h"

using namespace parquet;

namespace {

const ActionInfo actionInfo{
    .typeName = "writeParquet",
    .description = "Write a parquet file",
    .icon = ":/WriteReport/parquet_write.png",
    .keywords = {"out", "write", "parquet", "save", "output", "export", "file"},
    .role = ActionRole::Writer,
    .group = ActionGroup::ColumnStore,
};

constexpr double savedFormVersion = 2.08;

constexpr int defaultPageSize = 64;
constexpr int defaultRowGroupSize = 50;
constexpr int defaultSegmentSize = 100;
/// A smaller size would end a file after every row.
constexpr int smallestSegmentSize = 1;

constexpr std::int64_t kilobyte = 1024;
constexpr std::int64_t megabyte = 1024 * kilobyte;

ColumnKind kindOfKeys(ActionWriteParquet::KeyStorage storage)
{
    switch (storage) {
    case ActionWriteParquet::KeyStorage::Unsigned32:
        return ColumnKind::Uint32;
    case ActionWriteParquet::KeyStorage::Signed32:
        return ColumnKind::Int32;
    case ActionWriteParquet::KeyStorage::Signed64:
        return ColumnKind::Int64;
    }
    // Reached only when storage holds a number that is none of the enumerators.
    return ColumnKind::Unknown;
}

/// A graph may spell the size as any floating-point number; its fraction is dropped.
void exchangeSegmentSize(ParameterExchange& exchange, int& size)
{
    // Saving writes the int as it stands; only loading takes the detour through a double.
    if (!exchange.isLoading())
        return exchange.value("segmentSize", size, defaultSegmentSize);

    double loaded = 0;
    exchange.value("segmentSize", loaded, defaultSegmentSize);
    constexpr int unlimited = std::numeric_limits<int>::max();
    // Whatever does not fit counts as unlimited: 12.9 gives 12, while -1, 3e9 and NaN give
    // 2147483647. The range is tested first because casting a double that lies outside the range
    // of int is undefined behaviour.
    size = loaded >= 0 && loaded < unlimited ? static_cast<int>(loaded) : unlimited;
}

} // namespace

ActionWriteParquet::ActionWriteParquet(const XMLNode& node, GlobalParameters* globals)
    : WriterAction(node, globals, actionInfo), columns{.names = fromXMLSL(node)}
{
    exchangeParameters(ParameterExchange::loading(node, globals));
}

void ActionWriteParquet::exchangeParameters(ParameterExchange exchange)
{
    exchange.value("pageSize", pageSize, defaultPageSize);
    exchange.value("rowGroupSize", rowGroupSize, defaultRowGroupSize);
    exchange.value("keyStorage", keyStorage, KeyStorage::Signed64);
    exchange.value("writeAllColumns", columns.writeAllColumns, true);
    exchange.value("checkNameCollision", checkNameCollision, true);
    exchange.value("createDir", createDir, false);
    exchange.value("split", split, Split::None);
    exchangeSegmentSize(exchange, segmentSize);
    exchange.value("splitVar", splitVar);
    exchange.value("writeAllRows", rowFilter.writeAllRows, true);
    exchange.value("testCol", rowFilter.testCol);
    exchange.value("testValue", rowFilter.testValue);
    exchange.fileName("file", file);
}

void ActionWriteParquet::saveXML(QTextStream& stream, const QString& name)
{
    saveAI(stream, name, savedFormVersion);
    exchangeParameters(ParameterExchange::saving(stream, globals()));
    // The names stand directly under the action's own element, where the constructor looks for
    // them. Without names the element closes itself.
    if (columns.names.isEmpty()) {
        stream << "/>\n";
        return;
    }
    stream << '>';
    toXML(columns.names, stream);
    stream << "</" << name << ">\n";
}

ActionItem* ActionWriteParquet::newFromXML(XMLNode node, GlobalParameters* globals) const
{
    return new ActionWriteParquet(node, globals);
}

Status ActionWriteParquet::prepareOutput()
{
    return file.isEmpty()
               ? fail(QString("No filename?\nwriteParquet idx='%1': the parameter 'file' is empty.").arg(getIdx()))
               : Status::Ok;
}

Status ActionWriteParquet::beginOutput(const OneRow& firstRow)
{
    const auto sources = resolveColumns(firstRow, columns);
    // The collision check needs the resolved columns, and the output is made only after both steps
    // succeed, so a failure in either creates no output.
    if (!sources || failed(doCheckNameCollision(firstRow, checkNameCollision, *this, *sources, file)))
        return Status::Failed;
    output_ = makeOutput(firstRow, settingsFor(firstRow, *sources));
    // No message is added for a null output: splitByValue() has already reported the unknown
    // column by then.
    return okIf(output_ != nullptr);
}

QString ActionWriteParquet::missingColumnMessage(const QString& column, const QString& purpose) const
{
    return QString("\nERROR writing to Parquet File '%1': cannot find column '%2' %3\n")
        .arg(expandFile(file), column, purpose);
}

OutputSettings ActionWriteParquet::settingsFor(const OneRow& row, const std::vector<int>& sources) const
{
    // Both unit constants are 64-bit, so the products are too: 64 KB gives 65536 bytes and 50 MB
    // gives 52428800.
    FileLayout layout{.pageBytes = pageSize * kilobyte, .rowGroupBytes = rowGroupSize * megabyte};
    // The file's columns follow the order of sources, and each remembers its index in the incoming
    // row. The layout therefore holds for later rows only if they are arranged like the first.
    for (const int source : sources)
        layout.columns.push_back({row.colName(source), storageMetaType(row, source), source});
    return {expandFile(file), createDir, std::move(layout)};
}

ColumnKind ActionWriteParquet::storageMetaType(const OneRow& row, int column) const
{
    const MetaType type = row.getMetaType(column);
    if (type == MetaType::Key)
        return kindOfKeys(keyStorage);
    // Only keys offer a choice of storage. Any type other than Key and Float is written as text.
    return type == MetaType::Float ? ColumnKind::Double : ColumnKind::Text;
}

std::unique_ptr<ParquetOutput> ActionWriteParquet::makeOutput(const OneRow& row, OutputSettings settings)
{
    // A size of 0, which is also what 0.5 loads as, is raised to 1 MB. The largest int still fits,
    // because the product is 64-bit.
    if (split == Split::BySize)
        return makeNumberedFiles(*this, std::move(settings), std::max(segmentSize, smallestSegmentSize) * megabyte);
    if (split == Split::ByValue)
        return splitByValue(row, std::move(settings));
    return makeSingleFile(*this, std::move(settings));
}

std::unique_ptr<ParquetOutput> ActionWriteParquet::splitByValue(const OneRow& row, OutputSettings settings)
{
    const int splitColumn = row.getIndexOfColumn(splitVar);
    if (splitColumn < 0) {
        stopWithError(QString("\nERROR writing to Parquet file '%1': cannot find column '%2' for split\n")
                          .arg(settings.path, splitVar));
        return nullptr;
    }

    // Only the first sort column counts, as it alone keeps equal values together. In a table
    // sorted on country and then year, the same year can return under each country, so a split on
    // year has to keep its files open.
    const bool sortedOnSplit = !row.sortInfos().isEmpty() && row.sortInfos().first().column == splitColumn;
    if (!sortedOnSplit) {
        warn("\nWARNING writing to Parquet file: The table to split is not sorted on the split variable: The number "
             "of splits (i.e. the number of files) is limited to the maximum number of simultaneous opened file "
             "allowed by the OS and by the available RAM memory.\n");
    }
    return makeFilesByValue(*this, std::move(settings), splitColumn, sortedOnSplit);
}
