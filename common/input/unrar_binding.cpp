/*
 * Loads the UnRAR library at run time and looks up its functions by name. load() without an
 * argument shares one binding across the process under a mutex, while load(name) opens the
 * library, fills a new binding and hands it out only when every lookup succeeded. The binding owns
 * the library handle, so its function pointers may be called only while somebody holds the
 * binding.
 */
#include "common/input/unrar_binding.h"

#include <varnoque/main_ui.h>

#include <QFile>
#include <QFileInfo>

#include <mutex>

#include <dlfcn.h>

namespace {

/// The library is installed beside the host core.
QString hostLibraryFolder()
{
    // dladdr names the loaded file that contains the address of addLog.
    Dl_info core{};
    const bool found = dladdr(reinterpret_cast<void*>(&MainUI::addLog), &core) != 0;
    return found ? QFileInfo(QFile::decodeName(core.dli_fname)).path() : QString();
}

void* openLibrary(const QString& name)
{
    const QString fileName = "lib" + name + ".so";
    // The second candidate is a bare name, which dlopen looks for along the system's search path.
    for (const QString& candidate : {hostLibraryFolder() + '/' + fileName, fileName}) {
        if (void* library = dlopen(QFile::encodeName(candidate).constData(), RTLD_NOW | RTLD_LOCAL))
            return library;
    }
    return nullptr;
}

template <typename Function>
bool resolves(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

} // namespace

std::shared_ptr<const UnrarBinding> UnrarBinding::load()
{
    static std::mutex mutex;
    // This reference keeps the library loaded even while no archive is open.
    static std::shared_ptr<const UnrarBinding> binding;
    const std::lock_guard lock(mutex);
    if (!binding)
        binding = load(unrarLibraryName);
    return binding;
}

std::shared_ptr<const UnrarBinding> UnrarBinding::load(const QString& libraryName)
{
    void* library = openLibrary(libraryName);
    if (!library) {
        MainUI::addLog(LogLevel::Error, "ERROR: unable to load unrar.dll");
        return nullptr;
    }
    // The binding takes over the handle before the lookups, so that its destructor unloads the
    // library when one of them fails.
    std::shared_ptr<UnrarBinding> binding(new UnrarBinding(library));
    if (resolves(library, "RAROpenArchive", binding->openArchive) &&
        resolves(library, "RARCloseArchive", binding->closeArchive) &&
        resolves(library, "RARReadHeaderEx", binding->readHeader) &&
        resolves(library, "RARProcessFile", binding->processFile) &&
        resolves(library, "RARSetCallback", binding->setCallback))
        return binding;
    MainUI::addLog(LogLevel::Error, "ERROR: unable to link unrar.dll functions");
    return nullptr;
}

UnrarBinding::~UnrarBinding()
{
    dlclose(library_);
}
