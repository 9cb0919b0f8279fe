#include "varnoque_write_report.h"

#include "catalogue.h"

#include <new>

/// The build key that the application's Qt 4 loader compares with its own.
extern "C" Q_DECL_EXPORT const char* qt_plugin_query_verification_data()
{
    return "pattern=QT_PLUGIN_VERIFICATION_DATA\nversion=4.8.7\ndebug=false\n"
           "buildkey=Windows x64 msvc release full-config";
}

ActionItem* VarnoqueWriteReport::createAction(int index, qint32 /*flags*/)
{
    try {
        return newDefaultAction(index).release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

double VarnoqueWriteReport::interfaceVersion()
{
    constexpr double version = 4.2;
    return version;
}
