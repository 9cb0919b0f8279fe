#pragma once

#include "common/input/input_stream.h"
#include "common/input/unrar_binding.h"

#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>

/// The first entry of a RAR archive that is no folder or link. UnRAR can only push its data, so it runs on a thread of
/// its own and fills a ring that `read` drains.
class RarStream final : public InputStream {
public:
    static constexpr std::size_t ringBytes = 5 << 20;

    /// Null when `unrar` is null, or the archive or the header of that entry cannot be read.
    static std::unique_ptr<RarStream> open(std::shared_ptr<const UnrarBinding> unrar, const QString& fileName);
    /// Stops the thread and waits for it.
    ~RarStream() override;

    std::int64_t read(void* buffer, std::size_t count) override;
    std::int64_t size() const override { return archiveSize_; }
    std::int64_t consumed() const override { return delivered_; }
    std::int64_t total() const override { return unpackedSize_; }

private:
    enum class State { Unpacking, Complete, Failed, Abandoned };

    RarStream(std::shared_ptr<const UnrarBinding> unrar, RarArchive* archive);
    Status start();
    void producer();
    static int onData(unsigned message, std::intptr_t userData, std::intptr_t data, std::intptr_t length);
    Status push(std::string_view bytes);

    std::shared_ptr<const UnrarBinding> unrar_;
    RarArchive* archive_;
    std::int64_t archiveSize_ = 0;
    std::int64_t unpackedSize_ = 0;
    std::int64_t delivered_ = 0;
    std::thread thread_;

    std::mutex mutex_; ///< guards everything below
    std::condition_variable dataReady_;
    std::condition_variable spaceReady_;
    std::unique_ptr<char[]> ring_;
    std::size_t readIndex_ = 0;
    std::size_t available_ = 0;
    State state_ = State::Unpacking;
};
