#pragma once

#include <varnoque/action_item.h>

/// What readCSV and writeCSV share.
class CsvAction : public ActionItem {
public:
    RowFunction installRunFunction() final;

protected:
    CsvAction(const XMLNode& node, GlobalParameters* globals, ActionRole role, ActionGroup group);

    /// Throws std::exception with the reason why the run cannot go on.
    virtual RowResult nextRow() = 0;
    /// Opens the element and writes the file name.
    void saveFileName(QTextStream& stream, const QString& name);
    /// The file to open: "-" as it stands, any other name expanded.
    QString path() const;

    static constexpr char standardStream[] = "-";

private:
    static RowResult runNextRow(ActionItem& action);

    QString fileName_;
};
