/*
 * Stands between the host and the actions: the host calls `init`, the installed row function and
 * `close`, and these call `startRun`, `nextRow` and `endRun` inside a try block. A standard
 * exception ends up in `failOn`, which turns it into a logged error and a failed status. Errors
 * and warnings that the actions find themselves take the same reporting path.
 */
#include "common/actions/plugin_action.h"

#include "common/output/output_file.h"

#include <varnoque/main_ui.h>
#include <varnoque/panels.h>

#include <new>

PluginAction::PluginAction(const XMLNode& node, GlobalParameters* globals, const ActionInfo& info)
    : ActionItem(node, globals, info.role, info.group), info_(info)
{
}

QPixmap PluginAction::icon(int size) const
{
    return info_.icon.endsWith(".svg") ? renderSVG(size, info_.icon, icon_)
                                       : resizeIcon(size, QPixmap(info_.icon), icon_);
}

void PluginAction::showHelp() const
{
    openHelp(info_.helpPage, {});
}

Status PluginAction::init()
{
    forgetOutputFailureReason();
    try {
        // `startRun` runs only once the base class has initialized successfully.
        return failed(ActionItem::init()) ? Status::Failed : startRun();
    } catch (const std::exception& exception) {
        return failOn(exception);
    }
}

Status PluginAction::close()
{
    try {
        endRun();
        forgetOutputFailureReason();
        return ActionItem::close();
    } catch (const std::exception& exception) {
        return failOn(exception);
    }
}

RowFunction PluginAction::installRunFunction()
{
    // A static function, since a plain function pointer carries no object; `runNextRow` gets the
    // action as its argument.
    return rowFunction_ = &PluginAction::runNextRow;
}

Status PluginAction::fail(const QString& message)
{
    stopWithError(message);
    return Status::Failed;
}

void PluginAction::stopWithError(const QString& message)
{
    MainUI::addLog(LogLevel::Error, withOutputFailureReason(message));
    raiseErrorFlag();
    // The run state lives in the globals, so without them the error is only logged and flagged.
    if (globals() != nullptr)
        globals()->setRunState(RunState::StoppedOnError);
}

void PluginAction::warn(const QString& message)
{
    MainUI::addLog(LogLevel::Warning, withOutputFailureReason(message));
    raiseWarningFlag();
}

RowResult PluginAction::runNextRow(ActionItem& action)
{
    // Valid because `installRunFunction` installs this function only for a PluginAction.
    auto& self = static_cast<PluginAction&>(action);
    try {
        return self.nextRow();
    } catch (const std::exception& exception) {
        // `failOn` always answers Failed, so this always ends the action's work with Finished.
        return continueIfOk(self.failOn(exception));
    }
}

Status PluginAction::failOn(const std::exception& exception)
{
    // Also matches types derived from bad_alloc, such as bad_array_new_length.
    const bool outOfMemory = dynamic_cast<const std::bad_alloc*>(&exception) != nullptr;
    return fail(QString("ERROR in %1: %2\n").arg(typeName(), outOfMemory ? "out of memory" : exception.what()));
}
