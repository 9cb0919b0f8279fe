/*
 * Resolves the plugin library's exported functions by name and checks their verification text, the
 * root object and the interface reached from it.
 */
#include "tests/support/action_test.h"

#include <varnoque/plugin_interface.h>

#include <QLibrary>

namespace {

// `Result` has to be a pointer type: null is returned when the symbol cannot be resolved.
template <typename Result>
Result callEntryPoint(const char* name)
{
    const QFunctionPointer function = QLibrary::resolve(ActionCatalogue::pluginPath(), name);
    return function == nullptr ? nullptr : reinterpret_cast<Result (*)()>(function)();
}

TEST(Plugin, AnswersItsEntryPointsAndItsInterface)
{
    EXPECT_STREQ(callEntryPoint<const char*>("qt_plugin_query_verification_data"),
                 "pattern=QT_PLUGIN_VERIFICATION_DATA\nversion=4.8.7\ndebug=false\n"
                 "buildkey=Windows x64 msvc release full-config");

    QObject* root = callEntryPoint<QObject*>("qt_plugin_instance");
    ASSERT_NE(root, nullptr);
    // A second call has to answer the same object, not a new one.
    EXPECT_EQ(callEntryPoint<QObject*>("qt_plugin_instance"), root);
    EXPECT_STREQ(root->metaObject()->className(), "VarnoqueWriteReport");

    auto* plugin = qobject_cast<VarnoquePluginInterface*>(root);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(root->qt_metacast("VarnoquePluginInterface"), plugin);
    EXPECT_EQ(plugin->interfaceVersion(), 4.2);
    // Indexes outside the range of actions, here -1 and 17, give null.
    EXPECT_EQ(plugin->createAction(-1, 0), nullptr);
    EXPECT_EQ(plugin->createAction(17, 0), nullptr);
}

} // namespace
