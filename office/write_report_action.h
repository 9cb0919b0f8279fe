#pragma once

#include "common/actions/plugin_action.h"
#include "office/format/chart_tags.h"

#include <set>

/// writeReport: puts the columns of its input pins into the tagged charts of an Excel, PowerPoint or Word template,
/// and publishes one status row.
class ActionWriteReport final : public PluginAction {
public:
    ActionWriteReport(const XMLNode& node, GlobalParameters* globals);
    ~ActionWriteReport() override;

    void removePinIn() override;
    UpdateClassWidget* createPanel(QWidget* parent) override;
    void saveXML(QTextStream& stream, const QString& name) override;
    ActionItem* newFromXML(XMLNode node, GlobalParameters* globals) const override;

    /// The template as a file name: ">name" is one of the application's own templates.
    QString templatePath() const;
    /// Finds the tags of the template, in the order of their parts and of their places; true on an error, which is
    /// logged. No tag at all is only a warning.
    bool scanTemplate(const QString& path, std::vector<office::ChartTag>& found);
    /// Gives each scanned tag the columns and pins of the configured tag of its name; false when some scanned tag
    /// has none (logged if `report`).
    static bool checkTags(std::vector<office::ChartTag>& scanned, const std::vector<office::ChartTag>& configured,
                          const QString& templateName, bool report);

    QString output;
    QString templateFile;
    std::vector<office::ChartTag> tags;

private:
    Status startRun() override;
    RowResult nextRow() override;
    void endRun() override;

    /// Fails on an axis bound to a pin that the action lacks, and warns of columns that the series cannot show.
    Status checkBindings();
    bool pinUsed(int pin) const;
    Status takeRow(int pin, const OneRow& row);
    void warnNotNumber(int pin, const QString& column, std::string_view value);
    Status writeReport();
    RowResult publishStatus();

    int currentPin_ = 0;
    std::vector<bool> pinFirstRow_;
    /// Pin and name of each column already reported for values that are not numbers.
    std::set<std::pair<int, QString>> notNumberColumns_;
    std::string scratch_;
};
