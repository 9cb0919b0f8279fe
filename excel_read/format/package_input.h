#pragma once

#include "common/markup/tokenizer_input.h"

#include <varnoque/status.h>

#include <QString>

namespace excel_read {

/// The entries of a package, read one at a time.
class PackageInput : public TokenizerInput {
public:
    virtual bool hasEntry(const QString& name) const = 0;
    /// Makes read start at the first byte of an entry.
    virtual Status openEntry(const QString& name) = 0;
};

} // namespace excel_read
