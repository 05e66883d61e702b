#pragma once

#include "platform/video-filters/VideoFilterPlugins.h"

#include <QMap>
#include <QString>

#include <atomic>
#include <mutex>

class QLibrary;

// The process-wide gateway to the video-filter plug-in engine "RODuvezi" and its modules
// "ImageFilter" and "WatermarkRemoval": shared libraries in the bundle's Frameworks/
// folder, loaded once, at start-up or when first used. Without them the program runs on
// without filters.
class RNVFPluginManager
{
public:
    static RNVFPluginManager* GetInstance();

    // True once the engine is loaded (also when it already was); false only when the
    // engine's file is missing or does not load. A missing module is no error.
    bool Init();
    // Init at the first call below that needs the engine, rather than now: nothing of the
    // program's start waits for the libraries, and what Init reports comes then.
    void InitOnFirstUse();
    void UnInit();

    // The folder that holds Frameworks/: by default the application's folder cut before
    // its last "/" (the bundle's root). An empty folder restores the default. Changes
    // take effect at the next Init.
    void setBaseFolder(const QString& folder);
    QString baseFolder() const;

    void* GetProcessAddress(const char* moduleName, const char* symbolName);
    // Installs a named filter on a codec-library object through the installer: the
    // engine's result, 0 when not initialised, without installer, engine or module.
    uint32_t SetEffectNameParam(const char* moduleName, VFFilterInstaller installer, void* target,
        const char* effectName, void* buffer, int size);

    // Forwards to the ImageFilter module; without it the out arguments stay as they are.
    // Buffers and groups belong to the module and go back through the release calls.
    void GetParamBuffer(const char* effectName, int index, void** buffer, int* size);
    void ReleaseParamBuffer(void* buffer);
    void GetFilterGroupParam(const char* effectName, int index, FilterGroupParam** group);
    void ReleaseFilterGroupParam(FilterGroupParam* group);

private:
    RNVFPluginManager();
    ~RNVFPluginManager();
    RNVFPluginManager(const RNVFPluginManager&) = delete;
    RNVFPluginManager& operator=(const RNVFPluginManager&) = delete;

    QString libraryPath(const QString& name) const;
    // Loads a module and hands its path to the engine: the library, or null.
    QLibrary* loadModule(const QString& name, RODuvezi_LoadModuleFunc engineLoad);
    void registerLibrary(const QString& name, QLibrary* library, const QString& path);
    void freeModule(const QString& name, RODuvezi_FreeModuleFunc engineFree);
    // Runs the Init that InitOnFirstUse asked for, once, whichever thread comes first.
    void initIfAsked();

    std::atomic<bool> m_initAsked{false};
    std::mutex m_initLock;
    bool m_inited;
    QMap<QString, QLibrary*> m_libraries;
    QMap<QString, QString> m_libraryPaths;
    GetParamBufferFunc m_getParamBuffer;
    ReleaseParamBufferFunc m_releaseParamBuffer;
    GetFilterGroupParamFunc m_getFilterGroupParam;
    ReleaseFilterGroupParamFunc m_releaseFilterGroupParam;
    QString m_baseFolder;
};
