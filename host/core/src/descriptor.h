/*
 * Wraps a POSIX file descriptor so that it is closed exactly once, and repeats calls cut short by
 * a signal.
 */
#pragma once

#include <varnoque/status.h>

#include <QFile>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

/// Repeats a system call that a signal has interrupted.
template <typename Call>
auto uninterrupted(Call call)
{
    auto result = call();
    while (result < 0 && errno == EINTR)
        result = call();
    return result;
}

/// Owns a file descriptor.
class Descriptor {
public:
    explicit Descriptor(int number) : number_(number) {}
    // The source is left with -1 and closes nothing. Declaring this constructor also rules out
    // copies, which would close the number twice.
    Descriptor(Descriptor&& other) noexcept : number_(std::exchange(other.number_, -1)) {}
    ~Descriptor() { static_cast<void>(close()); }

    static Descriptor open(const QString& path, int flags)
    {
        // The process's umask takes bits away from this mode, which matters only when the flags
        // create a file.
        constexpr mode_t everyoneReadsAndWrites = 0666;
        const QByteArray name = QFile::encodeName(path);
        return Descriptor(uninterrupted([&] { return ::open(name, flags | O_CLOEXEC, everyoneReadsAndWrites); }));
    }

    bool isOpen() const { return number_ >= 0; }
    int get() const { return number_; }
    // The number is given up before the call, so a second close() succeeds without effect. The
    // call is not repeated after EINTR: Linux has released the number by then, and another thread
    // may already own it.
    Status close() { return okIf(!isOpen() || ::close(std::exchange(number_, -1)) == 0); }

private:
    int number_;
};
