/*
 * Produces the opening bytes of a sas7bdat file, its header and metadata pages, by letting
 * ReadStat write a table without rows into a string. describe checks the variables, has the string
 * filled, lays out its column texts anew and then finds where the row count stands.
 * firstRefusedName uses the same empty table, with one variable at a time, to find a name that
 * ReadStat rejects.
 */
#include "stat/format/sas/sas7bdat_metadata.h"

#include "stat/format/sas/metadata_pages.h"

#include <varnoque/cell.h>

#include <memory>

#include <readstat.h>

namespace sas {
namespace {

constexpr std::size_t headerSizePosition = 196;
constexpr std::size_t pageSizePosition = 200;
constexpr std::uint32_t rowSizeSignature = 0xF7F7F7F7;
constexpr std::size_t rowCountInSubheader = 48;
/// Readers refuse larger pages, and a row must fit into one.
constexpr std::size_t maxPageBytes = 16 * 1024 * 1024;

// The array has one byte more than the longest label, for the terminating zero. A ReadStat with
// another size stops the build here.
static_assert(sas7bdatLabelBytes + 1 == sizeof(readstat_variable_t::label));

// ReadStat calls this from C code, which no exception may cross, so a lack of memory is reported
// as -1.
ssize_t appendToString(const void* bytes, std::size_t count, void* string) noexcept
{
    try {
        static_cast<std::string*>(string)->append(static_cast<const char*>(bytes), count);
        return static_cast<ssize_t>(count);
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

/// The checks that ReadStat lacks. An empty name makes it crash.
readstat_error_t check(const Variables& variables)
{
    for (const Variable& variable : variables) {
        if (variable.name.empty())
            return READSTAT_ERROR_NAME_IS_ZERO_LENGTH;
        // The name is handed over as a C string, which would end at the zero: "ab", zero, "c"
        // would be declared as "ab".
        if (variable.name.find('\0') != std::string::npos)
            return READSTAT_ERROR_NAME_CONTAINS_ILLEGAL_CHARACTER;
    }
    return rowLengthOf(variables) > maxPageBytes - pageHeaderBytes ? READSTAT_ERROR_ROW_IS_TOO_WIDE_FOR_PAGE
                                                                   : READSTAT_OK;
}

readstat_type_t typeOf(ValueKind kind)
{
    if (kind == ValueKind::Text)
        return READSTAT_TYPE_STRING;
    return kind == ValueKind::Key ? READSTAT_TYPE_INT32 : READSTAT_TYPE_DOUBLE;
}

readstat_error_t writeEmptyTable(const Variables& variables, std::string& bytes)
{
    if (const readstat_error_t error = check(variables))
        return error;
    // Frees the writer on each way out, the early return after a failed start included.
    const std::unique_ptr<readstat_writer_t, decltype(&readstat_writer_free)> writer(readstat_writer_init(),
                                                                                     readstat_writer_free);
    readstat_set_data_writer(writer.get(), appendToString);
    for (const Variable& variable : variables) {
        readstat_variable_t* declared =
            readstat_add_variable(writer.get(), variable.name.c_str(), typeOf(variable.kind), variable.storageWidth());
        readstat_variable_set_label(declared, variable.label.c_str());
    }
    // The variables must be declared before this call. The row count of 0 keeps the output to what
    // comes before the rows.
    if (const readstat_error_t error = readstat_begin_writing_sas7bdat(writer.get(), &bytes, 0))
        return error;
    return readstat_end_writing(writer.get());
}

QString textOf(readstat_error_t error)
{
    return QString::fromUtf8(readstat_error_message(error));
}

} // namespace

std::variant<Sas7bdatMetadata, QString> Sas7bdatMetadata::describe(const Variables& variables)
{
    Sas7bdatMetadata metadata;
    if (const readstat_error_t error = writeEmptyTable(variables, metadata.bytes_))
        return textOf(error);
    // ReadStat puts as many names and labels into one subheader as a page holds, but points to them with 16 bits.
    if (failed(layOutColumnTexts(metadata.bytes_)))
        return QString("The names and labels of the columns are too long for rows of this width");
    // Must follow the new layout, which packs the subheaders into pages again and so can move the
    // row count.
    if (failed(metadata.locateRowCount()))
        return textOf(READSTAT_ERROR_UNSUPPORTED_FILE_FORMAT_VERSION);
    return metadata;
}

std::size_t Sas7bdatMetadata::pageSize() const
{
    return loadUnaligned<std::uint32_t>(&bytes_[pageSizePosition]);
}

std::uint64_t Sas7bdatMetadata::pageCount() const
{
    return loadUnaligned<std::uint64_t>(&bytes_[pageCountPosition]);
}

/// The count stands in the row-size subheader, to which the first pointer of the first page leads.
Status Sas7bdatMetadata::locateRowCount()
{
    const std::size_t firstPage = loadUnaligned<std::uint32_t>(&bytes_[headerSizePosition]);
    // The pointer counts from the start of its page. With a header of 1024 bytes and a pointer of
    // 3000, the subheader starts at 4024 and the row count at 4072.
    const std::size_t subheader = firstPage + loadUnaligned<std::uint64_t>(&bytes_[firstPage + pageHeaderBytes]);
    rowCountPosition_ = static_cast<std::int64_t>(subheader + rowCountInSubheader);
    // The signature is compared only when the position of the count lies within the bytes.
    return okIf(subheader + rowCountInSubheader < bytes_.size() &&
                loadUnaligned<std::uint32_t>(&bytes_[subheader]) == rowSizeSignature);
}

std::optional<RefusedName> firstRefusedName(const Variables& variables)
{
    for (const Variable& variable : variables) {
        std::string ignored;
        // Each variable is tried alone, so an error is due to that variable and not to the others
        // or to the width of the whole row.
        switch (const readstat_error_t error = writeEmptyTable({variable}, ignored)) {
        case READSTAT_ERROR_NAME_BEGINS_WITH_ILLEGAL_CHARACTER:
        case READSTAT_ERROR_NAME_CONTAINS_ILLEGAL_CHARACTER:
        case READSTAT_ERROR_NAME_IS_RESERVED_WORD:
        case READSTAT_ERROR_NAME_IS_TOO_LONG:
        case READSTAT_ERROR_NAME_IS_ZERO_LENGTH:
            // Points to the caller's element, not to the copy in the trial table, so it lasts only
            // as long as variables does.
            return RefusedName{&variable, textOf(error)};
        // Other errors, such as too wide a row, say nothing about the name, and the search goes
        // on.
        default:
            break;
        }
    }
    return std::nullopt;
}

QString writeFailureText()
{
    return textOf(READSTAT_ERROR_WRITE);
}

} // namespace sas
