/*
 * Finds the columns arriving at a pin by running the action that feeds it for one row and then
 * reading that action's output columns, while a local event loop keeps the window responsive.
 */
#include "dialogs/reaching_columns.h"

#include <varnoque/engine_runner.h>

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

namespace {

class FirstRowRunner final : public EngineRunner {
public:
    /// Keeps the window alive meanwhile, and offers to cancel when the first row is slow to come.
    void runAndWait(QWidget* parent, ActionItem& source)
    {
        constexpr std::chrono::milliseconds patience(500);
        QProgressDialog progress("Looking for the columns...", "Cancel", 0, 0, parent);
        progress.setWindowModality(Qt::WindowModal);
        QObject::connect(&progress, &QProgressDialog::canceled, [this] { stop(); });
        // With the dialog as context, the call is dropped if the run ends within the 500 ms and
        // the dialog is gone.
        QTimer::singleShot(patience, &progress, &QWidget::show);
        // Only finished() quits the loop, so it must not be entered when the run could not be
        // started.
        if (!failed(run(1, source)))
            loop_.exec();
    }

private:
    void finished(RunOutcome /*outcome*/) override { loop_.quit(); }

    QEventLoop loop_;
};

} // namespace

ColumnOffer columnsReaching(QWidget* parent, VarnoqueGraph* graph, const ActionItem& action, int pin)
{
    // An unconnected pin has no source and gives an empty offer without a run.
    ActionItem* source = VarnoqueGraph::sourceOf(action, pin);
    if (graph == nullptr || source == nullptr)
        return {};
    FirstRowRunner().runAndWait(parent, *source);

    const OneRow& row = source->outputColumns();
    ColumnOffer offer = {.names = row.getColNamesDeep()};
    for (int column = 0; column < row.columnCount(); ++column)
        offer.types.append(row.getMetaType(column));
    return offer;
}
