#pragma once

#include "common/actions/plugin_action.h"

/// Has MS-Excel open and save a workbook, so that it holds the results of its formulas. Where the Windows script host
/// cannot be started, or takes too long, the action gets a warning.
void recalculateWithExcel(PluginAction& action, const QString& workbook);
