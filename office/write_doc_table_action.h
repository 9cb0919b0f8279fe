#pragma once

#include "common/actions/plugin_action.h"
#include "office/format/marker_pass.h"

#include <optional>

/// One table of writeDocTable: the marker it replaces and how it looks.
struct TableMarker {
    /// In the panel's list of styles; -1 when the style is not in it. Not saved.
    int styleIndex = -1;
    QString markerName;
    QString colWidths;
    QString styleID;
    bool includeHeaders = true;
};

/// writeDocTable: writes the table of each input pin into a copy of a Word template, where its marker stands.
class ActionWriteDocTable final : public PluginAction {
public:
    ActionWriteDocTable(const XMLNode& node, GlobalParameters* globals);
    ~ActionWriteDocTable() override;

    void addPinIn() override;
    void removePinIn() override;
    UpdateClassWidget* createPanel(QWidget* parent) override;
    void saveXML(QTextStream& stream, const QString& name) override;
    ActionItem* newFromXML(XMLNode node, GlobalParameters* globals) const override;

    /// Exchanges two markers.
    void moveMarker(int a, int b);
    /// Lists the table styles of the template in styleNames and styleIds; true when its only one is TableNormal,
    /// when it has no styles part, or when it cannot be read (the error is logged).
    bool readTemplateStyles();

    QVector<TableMarker> markers;
    QString output;
    QString templateFile;
    bool processCR = true;
    bool processLF = false;
    QStringList styleNames;
    QStringList styleIds;

private:
    Status startRun() override;
    RowResult nextRow() override;
    void endRun() override;

    /// Nothing when the run was stopped or failed.
    std::optional<std::string> buildTableXml(int pin);
    Status writeDocument(const std::vector<std::string>& markerTexts, const std::vector<std::string>& tables);

    /// Logs an error and raises the flag; the rest of the graph goes on.
    void reportError(const QString& message);

    std::optional<office::MarkerHeap> heap_;
};
