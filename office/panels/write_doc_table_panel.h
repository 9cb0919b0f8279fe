#pragma once

#include "common/widgets/action_panel.h"
#include "office/write_doc_table_action.h"

class EnhancedTableDelegate;
class TableMarkerModel;

namespace Ui {
class Interface_ActionWriteDocWithTable;
}

class Interface_ActionWriteDocWithTable final : public ActionPanel {
    Q_OBJECT

public:
    Interface_ActionWriteDocWithTable(QWidget* parent, ActionWriteDocTable& action);
    ~Interface_ActionWriteDocWithTable() override;

    void commitEdits() override;
    void refreshDisplayOfProperties() override;

public slots:
    /// Lists the template's table styles, and finds each marker's among them.
    void refreshStyles();

private slots:
    void on_pbBrowse_clicked();
    void on_pbBrowseOut_clicked();
    void on_pbOpen_clicked() { openFile(action_.output); }
    void on_leTemplate_textChanged(const QString& text);
    void on_leOutput_textChanged(const QString& text) { storeFileName(action_.output, text, Folder::Other); }
    void on_pbAddMarker_clicked();
    void on_pbRemoveMarker_clicked();
    void on_cbProcessCR_clicked(bool on) { storeAlways(action_.processCR, on); }
    void on_cbProcessLF_clicked(bool on) { storeAlways(action_.processLF, on); }
    void on_pbUp_clicked() { moveCurrentMarker(-1); }
    void on_pbDown_clicked() { moveCurrentMarker(1); }
    void on_pbDownload_clicked() { download(action_.output); }

private:
    /// What refreshStyles does; false when there is no template to read.
    bool listStyles();
    /// Gives a marker without a style the grid, when the template has styles. Only an edit does: a marker that was
    /// saved without a style keeps none until the user changes the template or picks one.
    void giveGridTo(TableMarker& marker) const;
    /// After markers were added, removed or moved: the pins follow them.
    void markersChanged();
    void moveCurrentMarker(int step);

    ActionWriteDocTable& action_;
    std::unique_ptr<Ui::Interface_ActionWriteDocWithTable> ui_;
    EnhancedTableDelegate* delegate_ = nullptr;
    TableMarkerModel* model_ = nullptr;
};
