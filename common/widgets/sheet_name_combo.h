#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class QComboBox;

/// Fills an editable combo box with a workbook's sheet names at the first mouse press on it, and keeps its text.
class SheetNameCombo final : public QObject {
public:
    /// Answers the names (none: the items stay as they are), or nothing to be asked again at the next press.
    using Lister = std::function<std::optional<QStringList>()>;

    /// The combo box owns the new object.
    SheetNameCombo(QComboBox* combo, Lister lister);

    /// Makes the next press read the workbook again.
    void forget() { listed_ = false; }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void offer(const QStringList& names);

    QComboBox* combo_;
    Lister lister_;
    bool listed_ = false;
};
