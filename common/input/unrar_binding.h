#pragma once

#include "host/unrar/unrar_api.h"

#include <QString>

#include <memory>

/// The functions of the UnRAR library, which stays loaded as long as this object lives.
class UnrarBinding {
public:
    /// The binding of the whole process, loaded at the first call. After a failure, which is logged, the answer is
    /// null and the next call tries again.
    static std::shared_ptr<const UnrarBinding> load();
    /// A binding of its own to the library of that name; null, and logged, when that fails.
    static std::shared_ptr<const UnrarBinding> load(const QString& libraryName);

    ~UnrarBinding();
    Q_DISABLE_COPY_MOVE(UnrarBinding)

    decltype(&RAROpenArchive) openArchive = nullptr;
    decltype(&RARCloseArchive) closeArchive = nullptr;
    decltype(&RARReadHeaderEx) readHeader = nullptr;
    decltype(&RARProcessFile) processFile = nullptr;
    decltype(&RARSetCallback) setCallback = nullptr;

private:
    explicit UnrarBinding(void* library) : library_(library) {}

    void* library_;
};
