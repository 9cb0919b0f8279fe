#pragma once

#include "common/actions/plugin_action.h"
#include "stat/format/stat_read/data_set_parser.h"

#include <span>
#include <thread>

/// The reading of one file. The library pushes all its values in one call while the engine pulls row by row, so the
/// parse runs on a thread of its own, from construction until it ends or this object does.
class ActionReadStatThread final : private stat_read::ParseListener {
public:
    /// `ring` must have been started.
    ActionReadStatThread(PluginAction& action, QString path, const stat_read::ParseOptions& options,
                         stat_read::RowRing& ring);
    ~ActionReadStatThread() override;

    /// Waits for further rows, and answers their values for takeRow, which last until the next call. Empty when no
    /// more will come.
    std::span<const Byte> nextRows();
    /// After the last rows: waits for the thread and answers the parse's result, or throws what the parse threw.
    readstat_error_t wait();

    // Known once there have been rows, or wait has answered success.
    const std::vector<stat_read::Variable>& variables() const { return parser_.variables(); }
    std::optional<std::int64_t> rowCount() const { return parser_.rowCount(); }
    /// After wait: why the parse failed, where its result does not tell it; empty otherwise.
    const QString& failureReason() const { return parser_.failureReason(); }

    /// The cells of the row whose values start at `values`, within what nextRows answered, into `cells`; its texts
    /// in `arena`. Answers where the next row starts.
    const Byte* takeRow(const Byte* values, Cell* cells, RowBuffer& arena)
    {
        return parser_.takeRow(values, cells, arena);
    }
    /// After wait: warns of invalid bytes in the values.
    void reportInvalidValues() { parser_.reportInvalidValues(); }

private:
    void run() noexcept;
    void join();

    bool isWanted() const override;
    void onRowCount(std::optional<std::int64_t> rows) override;
    void onLibraryMessage(const char* message) override;
    void onUnknownEncoding(const QString& named, const QString& used) override;
    void onDamage(const QString& damage) override;
    void onInvalidText(const QString& encoding) override;
    void onUnreadLongTexts(const QStringList& columns) override;
    void onBinaryLongTexts(const QStringList& columns) override;
    void warnOfLongTexts(const QStringList& columns, const QString& why);

    PluginAction& action_;
    const QString path_;
    const stat_read::FileFormat format_;
    stat_read::RowRing& ring_;
    stat_read::DataSetParser parser_;
    std::atomic<bool> abandoned_ = false;
    readstat_error_t result_ = READSTAT_OK;
    std::exception_ptr exception_;
    std::thread thread_; ///< last, since it uses all the others
};
