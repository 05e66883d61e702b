// The video-filter plug-in engine: keeps the modules it is asked to load and hands each
// filter install on to the installer the caller gave.
#include "platform/video-filters/VideoFilterPlugins.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>

namespace {

std::mutex s_lock;

// Path -> module handle. Never destroyed: the host unloads its modules from its own static
// destructors, which may run after this library's.
std::map<std::string, void*>& modules()
{
    static auto* table = new std::map<std::string, void*>;
    return *table;
}

void freeAll()
{
    for (auto& module : modules())
        dlclose(module.second);
    modules().clear();
}

} // namespace

extern "C" {

VF_EXPORT void RODuvezi_Init(void)
{
}

VF_EXPORT void RODuvezi_UnInit(void)
{
    std::lock_guard<std::mutex> guard(s_lock);
    freeAll();
}

VF_EXPORT bool RODuvezi_LoadModule(const char* utf8Path)
{
    if (!utf8Path || !*utf8Path)
        return false;
    std::lock_guard<std::mutex> guard(s_lock);
    if (modules().count(utf8Path))
        return true;
    void* module = dlopen(utf8Path, RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return false;
    modules()[utf8Path] = module;
    return true;
}

VF_EXPORT void RODuvezi_FreeModule(const char* utf8Path)
{
    if (!utf8Path)
        return;
    std::lock_guard<std::mutex> guard(s_lock);
    auto it = modules().find(utf8Path);
    if (it == modules().end())
        return;
    dlclose(it->second);
    modules().erase(it);
}

VF_EXPORT uint32_t RODuvezi_SetWatermarkImageNameParam(const char* module, VFFilterInstaller installer,
    void* target, const char* effectName, void* buffer, int size)
{
    (void)module;
    if (!installer)
        return 0;
    return installer(target, effectName, buffer, size);
}

} // extern "C"
