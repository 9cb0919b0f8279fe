/*
 * Lets the user edit the string column definitions of a SAS writer action and start the run that
 * measures them. The table is a sorting proxy over a model that edits the action's list in place.
 * Each button gathers its change in a function that goes through changeDefinitions, which commits
 * the open cell editor first and refreshes the model last. A measuring run leaves its results in
 * the action, and computationFinished copies them into the definitions. edit must come before
 * everything else, since the slots use the pointers and the model that it sets.
 */
#include "stat/panels/string_columns_tab.h"

#include "common/widgets/enhanced_table_delegate.h"
#include "ui_string_columns_tab.h"

#include <varnoque/engine_runner.h>
#include <varnoque/main_ui.h>

class StringColumnsTab::ObservedLengthRunner final : public EngineRunner {
public:
    explicit ObservedLengthRunner(StringColumnsTab& tab) : tab_(tab) {}

private:
    // The outcome is ignored: whatever lengths the action holds when the run ends are taken over.
    void finished(RunOutcome /*outcome*/) override { tab_.computationFinished(); }

    StringColumnsTab& tab_;
};

StringColumnsTab::StringColumnsTab(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::StringColumnsTab>())
{
    ui_->setupUi(this);
    ui_->pbAdd->setIcon(getPlusIcon());
    ui_->pbRemove->setIcon(getMinusIcon());
}

// The action outlives a run that is still going, so its pass flag and result lists have to be
// reset here too.
StringColumnsTab::~StringColumnsTab()
{
    if (runner_)
        endObservation();
}

// The two pointers are set first because setValue can fire the valueChanged slots, which use them.
// The guard covers those calls: model_ is still empty then, so a slot must not get as far as
// refreshing it.
void StringColumnsTab::edit(ActionPanel& panel, SasWriterAction& action)
{
    panel_ = &panel;
    action_ = &action;
    const auto guard = panel.refreshing();
    ui_->dsbVarCharF1->setValue(lengths().f1);
    ui_->sbVarCharF2->setValue(lengths().f2);
    setUpTable();
}

void StringColumnsTab::setUpTable()
{
    constexpr int maxFinalLength = 999'999;
    constexpr int nameWidth = 21;
    constexpr int lengthWidth = 7;
    proxy_.setSourceModel(&model_.emplace(lengths()));
    ui_->tableView->setModel(&proxy_);

    const QList<int> lengthColumns{StringColumnsModel::FinalLength, StringColumnsModel::SuggestedLength,
                                   StringColumnsModel::ObservedLength};
    // The view does not own its delegate, so the tab is made its parent.
    auto* delegate = new EnhancedTableDelegate({.intColumns = lengthColumns}, this);
    delegate->intMaximum = maxFinalLength;
    ui_->tableView->setItemDelegate(delegate);

    ui_->tableView->setColumnWidth(StringColumnsModel::Name, nameWidth * MainUI::pixelSize());
    // A column is never narrower than its title: with a pixel size of 10 the minimum is 70, and a
    // title that needs 95 gets 95.
    for (const int column : lengthColumns) {
        const int titleWidth = ui_->tableView->horizontalHeader()->sectionSizeHint(column);
        ui_->tableView->setColumnWidth(column, std::max(lengthWidth * MainUI::pixelSize(), titleWidth));
    }
}

void StringColumnsTab::commitEdits()
{
    commitOpenEditor(ui_->tableView);
    if (typedInto(ui_->dsbVarCharF1))
        on_dsbVarCharF1_valueChanged(ui_->dsbVarCharF1->value());
    if (typedInto(ui_->sbVarCharF2))
        on_sbVarCharF2_valueChanged(ui_->sbVarCharF2->value());
}

// A click during a run does nothing. If the run cannot start, endObservation takes the pass flag
// back, so the next ordinary run is not a measuring one.
void StringColumnsTab::on_pbComputeNewObservedLen_clicked()
{
    if (runner_)
        return;
    runner_ = std::make_unique<ObservedLengthRunner>(*this);
    action_->observedLengthPass = true;
    if (failed(runner_->run(EngineRunner::allRows, *action_)))
        endObservation();
}

// The two lists run in parallel: names {A, B} with lengths {3, 12} give A 3 and B 12. They are
// copied before endObservation clears them.
void StringColumnsTab::computationFinished()
{
    changeDefinitions([this] {
        for (qsizetype i = 0; i < action_->observedColumnNames.size(); ++i)
            lengths().setObservedLength(action_->observedColumnNames[i], action_->observedLengths[i]);
    });
    endObservation();
}

void StringColumnsTab::endObservation()
{
    runner_.reset(); // first: it waits for the thread that uses the rest
    action_->observedLengthPass = false;
    action_->observedColumnNames.clear();
    action_->observedLengths.clear();
}

void StringColumnsTab::on_pbUseAllSuggestedLen_clicked()
{
    changeDefinitions([this] {
        for (StringColDef& definition : lengths().definitions)
            definition.l = lengths().suggestedLength(definition);
    });
    panel_->notify();
}

void StringColumnsTab::on_dsbVarCharF1_valueChanged(double value)
{
    if (panel_->store(lengths().f1, value))
        model_->refreshItemModel();
}

void StringColumnsTab::on_sbVarCharF2_valueChanged(int value)
{
    if (!panel_->store(lengths().f2, value))
        return;
    model_->refreshItemModel();
    ui_->tableView->updateViewGeometries();
}

void StringColumnsTab::on_pbCopyLens_clicked()
{
    changeSelectedDefinitions([this](int position) {
        StringColDef& definition = lengths().definitions[position];
        definition.l = lengths().suggestedLength(definition);
    });
}

// An empty optional means that no choice was made, and then the panel is not notified.
void StringColumnsTab::on_pbAdd_clicked()
{
    const std::optional<QStringList> names = panel_->chooseColumns({});
    if (!names)
        return;
    changeDefinitions([&] {
        for (const QString& name : *names)
            lengths().definitions.push_back({.name = name});
    });
    panel_->notify();
}

// Erasing relies on descending positions. For A to E with B and D selected, D goes at 3 and then B
// at 1. In ascending order, removing B would move E to position 3, and E would go instead of D.
void StringColumnsTab::on_pbRemove_clicked()
{
    changeSelectedDefinitions(
        [this](int position) { lengths().definitions.erase(lengths().definitions.begin() + position); });
}

QList<int> StringColumnsTab::selectedDefinitions() const
{
    QList<int> rows = selectedRowsOfView(ui_->tableView);
    for (int& row : rows)
        row = proxy_.mapToSource(proxy_.index(row, 0)).row();
    // Sorting through reverse iterators puts the largest position first.
    std::sort(rows.rbegin(), rows.rend());
    return rows;
}

// It does not notify the panel, so callers that need that do it themselves.
void StringColumnsTab::changeDefinitions(const std::function<void()>& change)
{
    commitOpenEditor(ui_->tableView);
    change();
    model_->refreshItemModel();
}

void StringColumnsTab::changeSelectedDefinitions(const std::function<void(int)>& change)
{
    // The positions are those in the action's list, so they stay right if committing the open
    // editor makes the proxy sort its rows anew.
    const QList<int> positions = selectedDefinitions();
    if (positions.isEmpty())
        return;
    changeDefinitions([&] { std::for_each(positions.begin(), positions.end(), change); });
    panel_->notify();
}
