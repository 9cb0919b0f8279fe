#pragma once

#include <varnoque/export.h>
#include <varnoque/status.h>

#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class GlobalParameters;

/// A file open for reading, with a small buffer that large reads bypass.
class VARNOQUE_API MyReadFile {
public:
    /// Null when the file cannot be opened; nothing is logged. The flags are hints: whether others may write the
    /// file meanwhile, and whether the caller is going to seek.
    static std::unique_ptr<MyReadFile> newMyReadFile(const GlobalParameters* globals, const QString& name, bool shared,
                                                     bool randomAccess);

    virtual ~MyReadFile();
    virtual void close() = 0;
    /// Whether the file is open.
    virtual bool ready() const = 0;
    virtual std::int64_t tell() const = 0;
    virtual std::int64_t size() const = 0;
    virtual Status seek(std::int64_t position) = 0;
    /// Fewer than `count` bytes only at the end of the file; -1 on an error.
    virtual std::int64_t read(void* buffer, std::size_t count) = 0;
};

/// Reads another reader in blocks, so that small reads and short seeks do not reach it.
class VARNOQUE_API MyReadFileCached final : public MyReadFile {
public:
    MyReadFileCached(std::unique_ptr<MyReadFile> inner, std::size_t blockBytes);

    void close() override { inner_->close(); }
    bool ready() const override { return inner_->ready(); }
    std::int64_t tell() const override { return position_; }
    std::int64_t size() const override { return inner_->size(); }
    Status seek(std::int64_t position) override;
    std::int64_t read(void* buffer, std::size_t count) override;

private:
    std::size_t copyFromBlock(char* buffer, std::size_t count);
    std::int64_t readInner(char* buffer, std::size_t count);

    std::unique_ptr<MyReadFile> inner_;
    std::vector<char> block_;
    std::int64_t blockStart_ = 0;
    std::int64_t blockEnd_ = 0;
    std::int64_t position_ = 0;
};

/// A file open for buffered writing. A write, seek or flush that fails has done nothing and can be tried again.
/// Destroying a file that was not closed drops what is still buffered.
class VARNOQUE_API MyWriteFile {
public:
    /// Empties the file, or with `append` starts at its end. Null when it cannot be opened; nothing is logged.
    /// A file that the run has been reading is not emptied: it is replaced at close, provided the run is still on.
    static std::unique_ptr<MyWriteFile> newMyWriteFile(const GlobalParameters* globals, const QString& name,
                                                       bool append);

    /// Writes `lastBytes`, flushes and closes; the file is closed whatever the result. Closing again does nothing.
    virtual Status close(const void* lastBytes, std::size_t count) = 0;
    /// Cuts the file to `size` bytes.
    virtual Status truncate(std::int64_t size) = 0;
    virtual Status seek(std::int64_t position) = 0;
    virtual std::int64_t tell() const = 0;
    virtual Status write(const void* bytes, std::size_t count) = 0;
    virtual Status flush() = 0;
    virtual ~MyWriteFile();
};

/// The temporary files that exist, or are about to, so that a process that ends without unwinding (the command's
/// forced exit after a second Ctrl-C, through std::quick_exit) still takes them away. Safe from any thread.
class VARNOQUE_API LiveTemporaries {
public:
    static void add(const QString& name);
    /// For a file that is gone, renamed, or meant to stay.
    static void forget(const QString& name);
};

class VARNOQUE_API OrskFileInfo {
public:
    OrskFileInfo(const GlobalParameters* globals, const QString& name);

    bool exists() const;
    /// In bytes; -1 when there is no such file.
    std::int64_t size() const;
    QString getParentDir() const;
    /// Whether the file lies, or would lie, on an NFS or SMB mount.
    static bool isNetDrive(const QString& name);

private:
    QString path_;
};

/// The files that match `*` and `?` in the last part of `pattern` (or in the package name of "package.zip@entry"),
/// sorted, and relative to `directory`, which ends in a slash. A name without wildcards comes back as it is, with an
/// empty `directory`, whether or not the file exists.
VARNOQUE_API QStringList listFiles(const QString& pattern, QString* directory);

/// Puts the file `name` + "_TMP" in the place of `name`, in one step. A busy file is tried up to `attempts` times.
VARNOQUE_API Status renameTMPFile(const QString& name, const GlobalParameters* globals, int attempts);

/// The iconv name of the system's 8-bit code page: VARNOQUE_CODE_PAGE, or WINDOWS-1252.
VARNOQUE_API QString currentACPName();

/// Appends `extension`, which starts with its dot, to a name that is not empty and has none.
VARNOQUE_API void addExtentionIfRequired(QString* name, const QString& extension);
