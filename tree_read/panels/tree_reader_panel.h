#pragma once

#include "common/widgets/action_panel.h"
#include "tree_read/tree_reader_action.h"

#include <QAbstractButton>

class QTabWidget;
class ReadLevelTab;

/// The facts in which the panels of readJSON and readXML differ.
struct ReaderPanelLook {
    QString browseTitle;
    QString browseFilter;
    QString viewer;       ///< relative to the application's folder
    QStringList packages; ///< extensions of the packages whose entries "Browse ZIP" lists
};

/// What the panels of readJSON and readXML share: the source, the levels and their tabs, and the advanced
/// parameters that both have. Their forms give the shared widgets the same names.
class TreeReaderPanel : public ActionPanel {
    Q_OBJECT

public:
    ~TreeReaderPanel() override;

    QSize sizeHint() const override;
    void commitEdits() override;
    void refreshDisplayOfProperties() override;

    TreeReaderAction& readerAction() const { return action_; }
    virtual bool hasSubtagNames() const { return false; }
    /// Whether the fields tables show the column of tag-name fields.
    virtual bool showsTagNames() const { return false; }
    /// After fields of a level lost their tag-name flag, or went.
    virtual void fieldsChanged(int /*levelIndex*/) {}
    /// Tells the user, when Auto Fill-In cannot work, why not.
    virtual bool canAutoFill() { return true; }

protected:
    TreeReaderPanel(QWidget* parent, TreeReaderAction& action, ReaderPanelLook look);

    /// Call once, after setupUi and while refreshing.
    void showSharedParameters();
    /// Shows the widgets that the source mode calls for.
    virtual void showSource();
    ReadLevelTab* levelTab(int levelIndex) const;
    int levelCount() const { return static_cast<int>(action_.levels.size()); }
    void commitLevelEdits();
    /// The number of input pins that the source mode and the options call for.
    virtual int wantedPins() const;

private slots:
    void on_leFilename_textChanged(const QString& text);
    void on_pbBrowse_clicked();
    void on_pbBrowseArchive_clicked();
    void on_pbXMLCol_clicked() { pickColumn(action_.sourceColumn, widget<QAbstractButton>("pbXMLCol")); }
    void on_cmbSource_currentIndexChanged(int index);
    void on_sbBufferSize_valueChanged(int value) { store(action_.bufferSize, value); }
    void on_sbAutoFillNRows_valueChanged(int value) { store(action_.autoFillNRows, value, Notify::Modified); }
    void on_cbAbortMissing_clicked(bool checked) { storeAlways(action_.abortIfMissing, checked, Notify::Modified); }
    void on_cbOutputSubtags_clicked(bool checked) { storeAlways(action_.outputSubTags, checked); }
    void on_cbOutputFilenames_clicked(bool checked) { storeAlways(action_.outputFilenames, checked); }
    void on_leTimeOut_valueChanged(int value) { store(action_.timeOut, value, Notify::Modified); }
    void on_pbAddLevel_clicked();
    void on_pbRemoveLevel_clicked();
    void on_lblOpen_linkActivated(const QString& link);

private:
    template <typename Widget = QWidget>
    Widget* widget(const char* name) const
    {
        return findChild<Widget*>(name);
    }
    void addLevelTab(int levelIndex);
    void showArchiveButton();

    TreeReaderAction& action_;
    ReaderPanelLook look_;
    QTabWidget* tabWidget_ = nullptr;
};
