#pragma once

#include "stat/format/dbf/field_text.h"
#include "stat/format/dbf/memo_file.h"

namespace dbf {

/// What converters work with, and what they have met so far in a table.
struct ConversionContext {
    RowBuffer arena;
    TextDecoder* codePage = nullptr;
    std::unique_ptr<MemoFile> memo; ///< null when the table has none
    bool metInvalidText = false;
    bool metLostMemo = false;
    bool metOddDate = false; ///< a date field that is neither blank nor yyyyMMdd
};

/// Makes the cell of one field: in the context's arena, or a constant.
using DbfFieldConverter = Cell (*)(ConversionContext& context, std::string_view field);

struct FieldConversion {
    DbfFieldConverter converter;
    MetaType type;
};

/// What, beside its type letter, decides how a field is read.
struct TableTraits {
    Layout layout;
    Encoding encoding;
    Version version;
};

/// Visual FoxPro's hidden field that holds a bit for each field that may be null or is of varying length.
bool isNullFlags(const FieldDescriptor& field);

/// Nothing for a field that is left out: objects, pictures, binary data, null flags and unknown types.
std::optional<FieldConversion> chooseConversion(const FieldDescriptor& field, const TableTraits& table);

} // namespace dbf
