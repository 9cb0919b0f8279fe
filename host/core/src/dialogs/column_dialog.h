#pragma once

#include <varnoque/user_interface.h>

#include <QDialog>

class QListWidget;

/// Lets the user choose one column, or tick several and drag them into order.
class ColumnDialog final : public QDialog {
public:
    ColumnDialog(QWidget* parent, const ColumnOffer& offer);

    QStringList choice() const;

private:
    void addColumn(const QString& name, const ColumnOffer& offer);

    QListWidget* list_;
    bool several_;
};
