// The video-filter plug-in engine: keeps the modules it is asked to load and hands each
// filter install on to the installer the caller gave.
#include "platform/video-filters/VideoFilterPlugins.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>

namespace {

std::mutex s_lock;
std::map<std::string, void*> s_modules; // path -> module handle

void freeAll()
{
    for (auto& module : s_modules)
        dlclose(module.second);
    s_modules.clear();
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
    if (s_modules.count(utf8Path))
        return true;
    void* module = dlopen(utf8Path, RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return false;
    s_modules[utf8Path] = module;
    return true;
}

VF_EXPORT void RODuvezi_FreeModule(const char* utf8Path)
{
    if (!utf8Path)
        return;
    std::lock_guard<std::mutex> guard(s_lock);
    auto it = s_modules.find(utf8Path);
    if (it == s_modules.end())
        return;
    dlclose(it->second);
    s_modules.erase(it);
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
