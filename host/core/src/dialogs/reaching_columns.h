#pragma once

#include <varnoque/user_interface.h>

/// The columns that arrive at an input pin, found by running what feeds it up to its first row, without output.
/// None when nothing feeds the pin, or when the user does not want to wait.
ColumnOffer columnsReaching(QWidget* parent, VarnoqueGraph* graph, const ActionItem& action, int pin);
