/*
 * Builds the panel of the document writer that fills tables, and keeps markers, styles and input
 * pins in step. The action owns the markers and the two parallel style lists; the model shows
 * them, and the delegate offers the style names. A new template or a new marker leads through
 * listStyles, which must run before giveGridTo can find a style. Adding, removing and moving end
 * in markersChanged, which sets the pin count and tells the others.
 */
#include "office/panels/write_doc_table_panel.h"

#include "common/widgets/enhanced_table_delegate.h"
#include "office/panels/table_marker_model.h"
#include "ui_write_doc_table_panel.h"

#include <varnoque/main_ui.h>

#include <QFileInfo>
#include <QHeaderView>

UpdateClassWidget* ActionWriteDocTable::createPanel(QWidget* parent)
{
    return new Interface_ActionWriteDocWithTable(parent, *this);
}

Interface_ActionWriteDocWithTable::Interface_ActionWriteDocWithTable(QWidget* parent, ActionWriteDocTable& action)
    : ActionPanel(parent, action, Notify::Modified), action_(action),
      ui_(std::make_unique<Ui::Interface_ActionWriteDocWithTable>())
{
    // Held through the whole constructor, since setupUi connects the on_ slots and the setText
    // calls below can run them.
    const auto guard = refreshing();
    ui_->setupUi(this);
    ui_->pbAddMarker->setIcon(getPlusIcon());
    ui_->pbRemoveMarker->setIcon(getMinusIcon());

    // Lists left from an earlier panel may belong to another template. If this one is no file,
    // they stay empty and the model shows each style as -1.
    action_.styleNames.clear();
    action_.styleIds.clear();
    // Has to exist before refreshStyles, which hands it the choices.
    delegate_ = new EnhancedTableDelegate({.checkColumns = {TableMarkerModel::HeadersColumn},
                                           .intColumns = {TableMarkerModel::PinColumn},
                                           .choices = {{TableMarkerModel::StyleColumn}, {QStringList()}}},
                                          ui_->tvMarkers);
    refreshStyles();
    ui_->leTemplate->setText(action_.templateFile);
    ui_->leOutput->setText(action_.output);

    model_ = new TableMarkerModel(*this, action_, this);
    ui_->tvMarkers->setModel(model_);
    ui_->tvMarkers->setItemDelegate(delegate_);
    const int p = MainUI::pixelSize();
    // One width for each column, in the order of TableMarkerModel::Column.
    const int widths[] = {3 * p, 6 * p, 9 * p, 3 * p, 10 * p};
    QHeaderView* header = ui_->tvMarkers->horizontalHeader();
    for (int column = 0; column < TableMarkerModel::ColumnCount; ++column) {
        // Never narrower than the title, which "Include headers" would otherwise lose.
        const QString title = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        // With p = 16 and a title 85 wide, the headers column gets max(48, 85 + 16) = 101.
        header->resizeSection(column, std::max(widths[column], header->fontMetrics().horizontalAdvance(title) + p));
    }

    ui_->cbProcessCR->setChecked(action_.processCR);
    ui_->cbProcessLF->setChecked(action_.processLF);
    connect(delegate_, &EnhancedTableDelegate::cbClicked, this, &Interface_ActionWriteDocWithTable::refreshStyles);
    ui_->wWeb->setVisible(MainUI::isWebOn());
}

Interface_ActionWriteDocWithTable::~Interface_ActionWriteDocWithTable() = default;

namespace {

/// Where a marker without a style finds its style in the list.
constexpr int gridStyleIndex = 1;

} // namespace

// Leaves markers without a style as they are, so merely opening the panel gives none of them the
// grid.
void Interface_ActionWriteDocWithTable::refreshStyles()
{
    listStyles();
}

bool Interface_ActionWriteDocWithTable::listStyles()
{
    // The lists, the choices and the markers' indexes stay as they were when the template is no
    // file.
    if (!QFileInfo(action_.expandFile(action_.templateFile)).isFile())
        return false;
    if (action_.readTemplateStyles()) {
        // Ids and names are added in pairs, because one index serves both lists. With a single
        // style in the list the grid lands at 1, which is gridStyleIndex.
        action_.styleIds.append("TableGrid");
        action_.styleNames.append("Default Table Grid");
    }
    delegate_->setChoices({{TableMarkerModel::StyleColumn}, {action_.styleNames}});
    // A chosen style that the list lacks stays what it is until the user picks another.
    for (TableMarker& marker : action_.markers)
        marker.styleIndex = marker.styleID.isEmpty() ? -1 : static_cast<int>(action_.styleIds.indexOf(marker.styleID));
    return true;
}

// The grid is the second of the list: Word's templates have it there, and the writer adds it to a template without
// it. A table without borders is rarely what anyone wants.
void Interface_ActionWriteDocWithTable::giveGridTo(TableMarker& marker) const
{
    // A style already chosen is kept, even one that the list lacks. With fewer than two styles the
    // marker stays without one.
    if (marker.styleID.isEmpty() && gridStyleIndex < action_.styleIds.size()) {
        marker.styleIndex = gridStyleIndex;
        marker.styleID = action_.styleIds[gridStyleIndex];
    }
}

void Interface_ActionWriteDocWithTable::on_pbBrowse_clicked()
{
    if (const std::optional<QString> chosen = browseToOpen(action_.templateFile, tr("Choose template DOCX file ..."),
                                                           tr("DOCX Files (*.docx);; All files (*.*)"), Folder::Other))
        ui_->leTemplate->setText(*chosen);
}

void Interface_ActionWriteDocWithTable::on_pbBrowseOut_clicked()
{
    if (const std::optional<QString> chosen = browseToSave(action_.output, tr("Output DOCX file ..."),
                                                           tr("DOCX Files (*.docx);; All files (*.*)"), Folder::Other))
        ui_->leOutput->setText(*chosen);
}

void Interface_ActionWriteDocWithTable::on_leTemplate_textChanged(const QString& text)
{
    if (!storeFileName(action_.templateFile, text, Folder::Other))
        return;
    // An open style editor holds an index into the old list; committed after listStyles, it could
    // pick another style from the new one.
    commitOpenEditor(ui_->tvMarkers);
    if (listStyles()) {
        for (TableMarker& marker : action_.markers)
            giveGridTo(marker);
    }
    model_->refreshItemModel();
}

void Interface_ActionWriteDocWithTable::on_pbAddMarker_clicked()
{
    commitOpenEditor(ui_->tvMarkers);
    // The name comes from the count before the append: with two markers the new one is T3.
    action_.markers.append({.markerName = QString("T%1").arg(action_.markers.size() + 1)});
    // Fills the style list that giveGridTo needs, and comes after the append so that the new
    // marker gets its index too.
    refreshStyles();
    giveGridTo(action_.markers.back());
    markersChanged();
}

void Interface_ActionWriteDocWithTable::on_pbRemoveMarker_clicked()
{
    commitOpenEditor(ui_->tvMarkers);
    const QList<int> rows = selectedRowsOfView(ui_->tvMarkers);
    // A table writer without a table would get its first marker back when loaded again.
    for (auto row = rows.rbegin(); row != rows.rend() && action_.markers.size() > 1; ++row)
        action_.markers.remove(*row);
    markersChanged();
}

void Interface_ActionWriteDocWithTable::moveCurrentMarker(int step)
{
    commitOpenEditor(ui_->tvMarkers);
    const QModelIndex current = ui_->tvMarkers->currentIndex();
    const int row = current.row();
    // Without a current cell the row is -1, hence the check on the index itself. Of three markers,
    // row 2 cannot move by 1.
    if (!current.isValid() || row + step < 0 || row + step >= action_.markers.size())
        return;
    action_.moveMarker(row, row + step);
    markersChanged();
    ui_->tvMarkers->clearSelection();
    // The selection follows the marker, so that a repeated move takes the same one further.
    ui_->tvMarkers->setCurrentIndex(model_->index(row + step, current.column()));
    selectRowsInView(ui_->tvMarkers, {row + step});
}

void Interface_ActionWriteDocWithTable::markersChanged()
{
    // Each marker row is an input pin, so the count has to follow the list before anyone is
    // notified.
    action_.setInputPinCount(static_cast<int>(action_.markers.size()));
    MainUI::invalidate();
    model_->refreshItemModel();
    notify();
}

void Interface_ActionWriteDocWithTable::commitEdits()
{
    commitOpenEditor(ui_->tvMarkers);
    // Text still in a field goes through the same slot as a change of it, which stores the name
    // and, for the template, reads the styles.
    if (typedInto(ui_->leTemplate))
        on_leTemplate_textChanged(ui_->leTemplate->text());
    if (typedInto(ui_->leOutput))
        on_leOutput_textChanged(ui_->leOutput->text());
}

void Interface_ActionWriteDocWithTable::refreshDisplayOfProperties()
{
    // Comes first, so that the edit in progress is in the action before the styles and rows are
    // read again.
    commitOpenEditor(ui_->tvMarkers);
    refreshStyles();
    model_->refreshItemModel();
}
