/*
 * Loads the plug-in engine library and its two modules from Frameworks under the base folder. Each
 * is registered by name in m_libraries, with its path in m_libraryPaths. Init loads the engine,
 * calls its optional init entry, then loads each module, hands its native path to the engine's
 * module loader and caches four ImageFilter entries. UnInit frees the modules through the engine
 * before unloading the engine itself. InitOnFirstUse only raises a flag; GetProcessAddress,
 * SetEffectNameParam and the two Get calls run initIfAsked first, which performs the deferred Init
 * under a lock.
 */
#include "media/setting/RNVFPluginManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLibrary>

namespace {

// These names are both the keys in m_libraries and the file name stems: libraryPath turns
// "ImageFilter" into the base folder plus "/Frameworks/libImageFilter.so".
const QString s_engine = QStringLiteral("RODuvezi");
const QString s_imageFilter = QStringLiteral("ImageFilter");
const QString s_watermarkRemoval = QStringLiteral("WatermarkRemoval");

} // namespace

RNVFPluginManager* RNVFPluginManager::GetInstance()
{
    // A function-local static: built once at the first call, even when threads race for it, and
    // destroyed at exit, where the destructor unloads everything.
    static RNVFPluginManager s_instance;
    return &s_instance;
}

RNVFPluginManager::RNVFPluginManager()
    : m_inited(false)
    , m_getParamBuffer(nullptr)
    , m_releaseParamBuffer(nullptr)
    , m_getFilterGroupParam(nullptr)
    , m_releaseFilterGroupParam(nullptr)
{
}

RNVFPluginManager::~RNVFPluginManager()
{
    // The modules and the engine are unloaded first; the QLibrary objects are deleted afterwards.
    UnInit();
    qDeleteAll(m_libraries);
}

void RNVFPluginManager::setBaseFolder(const QString& folder)
{
    m_baseFolder = folder;
}

QString RNVFPluginManager::baseFolder() const
{
    if (!m_baseFolder.isEmpty())
        return m_baseFolder;
    const QString appFolder = QCoreApplication::applicationDirPath();
    // Example: "/opt/app/bin" gives "/opt/app". A path with no '/' has lastIndexOf -1, and
    // left(-1) returns the whole path.
    return appFolder.left(appFolder.lastIndexOf(QLatin1Char('/')));
}

QString RNVFPluginManager::libraryPath(const QString& name) const
{
    return baseFolder() + QStringLiteral("/Frameworks/lib") + name + QStringLiteral(".so");
}

void RNVFPluginManager::registerLibrary(const QString& name, QLibrary* library, const QString& path)
{
    // A second registration under the same name replaces the first entry.
    m_libraries.insert(name, library);
    m_libraryPaths.insert(name, path);
}

bool RNVFPluginManager::Init()
{
    // A second Init neither reloads nor re-runs the engine's init entry.
    if (m_inited)
        return true;
    // What an earlier UnInit unloaded stays registered until now: a new Init starts afresh.
    qDeleteAll(m_libraries);
    m_libraries.clear();
    m_libraryPaths.clear();

    const QString enginePath = libraryPath(s_engine);
    if (!QFile::exists(enginePath)) {
        qDebug() << "Error: Can not find" << enginePath;
        return false;
    }
    auto* engine = new QLibrary(enginePath);
    if (!engine->load()) {
        qDebug() << "Error: Load RODuvezi failed.";
        delete engine;
        return false;
    }
    registerLibrary(s_engine, engine, enginePath);
    // The init entry is optional: an engine without it is still used.
    if (auto init = reinterpret_cast<RODuvezi_InitFunc>(engine->resolve("RODuvezi_Init")))
        init();
    // May be null; loadModule then loads modules without handing their paths to the engine.
    auto engineLoad = reinterpret_cast<RODuvezi_LoadModuleFunc>(engine->resolve("RODuvezi_LoadModule"));

    // The four entries are resolved only when ImageFilter loads. Otherwise they keep their earlier
    // values, null at first and after UnInit, and the forwarding calls do nothing.
    if (QLibrary* imageFilter = loadModule(s_imageFilter, engineLoad)) {
        m_getParamBuffer = reinterpret_cast<GetParamBufferFunc>(imageFilter->resolve("GetParamBuffer"));
        m_releaseParamBuffer = reinterpret_cast<ReleaseParamBufferFunc>(imageFilter->resolve("ReleaseParamBuffer"));
        m_getFilterGroupParam = reinterpret_cast<GetFilterGroupParamFunc>(imageFilter->resolve("GetFilterGroupParam"));
        m_releaseFilterGroupParam =
            reinterpret_cast<ReleaseFilterGroupParamFunc>(imageFilter->resolve("ReleaseFilterGroupParam"));
    }
    // WatermarkRemoval has no cached entries; callers reach it by name through GetProcessAddress.
    loadModule(s_watermarkRemoval, engineLoad);

    // Marked initialised even when either module is missing.
    m_inited = true;
    return true;
}

void RNVFPluginManager::InitOnFirstUse()
{
    // Once initialised, nothing is deferred.
    if (!m_inited)
        m_initAsked.store(true, std::memory_order_release);
}

void RNVFPluginManager::initIfAsked()
{
    // The common case of no pending request returns without taking the lock.
    if (!m_initAsked.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(m_initLock);
    // Re-checked under the lock, so a thread that waited finds the flag cleared and skips Init.
    // The flag is cleared after Init whatever it returned, so a failed Init is not retried here.
    if (m_initAsked.load(std::memory_order_relaxed)) {
        Init();
        m_initAsked.store(false, std::memory_order_release);
    }
}

QLibrary* RNVFPluginManager::loadModule(const QString& name, RODuvezi_LoadModuleFunc engineLoad)
{
    const QString path = libraryPath(name);
    if (!QFile::exists(path)) {
        qDebug() << "Error: Can not find" << path;
        return nullptr;
    }
    auto* module = new QLibrary(path);
    if (!module->load()) {
        qDebug() << qPrintable(QStringLiteral("Error: Load %1 failed.").arg(name));
        delete module;
        return nullptr;
    }
    const QString nativePath = QDir::toNativeSeparators(path);
    registerLibrary(name, module, nativePath);
    // An engine that refuses the module is only logged: the module stays loaded, registered and
    // returned.
    if (engineLoad && !engineLoad(nativePath.toUtf8().constData()))
        qDebug() << qPrintable(QStringLiteral("Error: VF load %1 failed.").arg(name));
    return module;
}

void RNVFPluginManager::freeModule(const QString& name, RODuvezi_FreeModuleFunc engineFree)
{
    QLibrary* module = m_libraries.value(name);
    // Skips a module that was never registered or has already been unloaded.
    if (!module || !module->isLoaded())
        return;
    const QString path = m_libraryPaths.value(name);
    if (engineFree && !path.isEmpty())
        engineFree(path.toUtf8().constData());
    // The QLibrary object stays in the map until the next Init or the destructor deletes it.
    module->unload();
}

void RNVFPluginManager::UnInit()
{
    // Clears any pending request first, so a later call does not reload what UnInit just released.
    m_initAsked.store(false, std::memory_order_release);
    QLibrary* engine = m_libraries.value(s_engine);
    if (!m_inited || !engine)
        return;
    // Modules go back to the engine while it is still loaded; the engine is unloaded last.
    auto engineFree = reinterpret_cast<RODuvezi_FreeModuleFunc>(engine->resolve("RODuvezi_FreeModule"));
    freeModule(s_imageFilter, engineFree);
    freeModule(s_watermarkRemoval, engineFree);
    // The module is gone: its entries must never be called again.
    m_getParamBuffer = nullptr;
    m_releaseParamBuffer = nullptr;
    m_getFilterGroupParam = nullptr;
    m_releaseFilterGroupParam = nullptr;
    if (engine->isLoaded()) {
        if (auto unInit = reinterpret_cast<RODuvezi_UnInitFunc>(engine->resolve("RODuvezi_UnInit")))
            unInit();
        engine->unload();
    }
    m_inited = false;
}

void* RNVFPluginManager::GetProcessAddress(const char* moduleName, const char* symbolName)
{
    initIfAsked();
    // The deferred Init may have failed; then nothing is resolved.
    if (!moduleName || !symbolName || !m_inited)
        return nullptr;
    // Looked up by registered name, for example "ImageFilter" or "RODuvezi"; an unknown name gives
    // null.
    QLibrary* library = m_libraries.value(QString::fromUtf8(moduleName));
    if (!library)
        return nullptr;
    return reinterpret_cast<void*>(library->resolve(symbolName));
}

uint32_t RNVFPluginManager::SetEffectNameParam(const char* moduleName, VFFilterInstaller installer, void* target,
    const char* effectName, void* buffer, int size)
{
    initIfAsked();
    if (!installer || !m_inited || !moduleName)
        return 0;
    QLibrary* engine = m_libraries.value(s_engine);
    // Both the engine and the named module must be registered.
    if (!engine || !m_libraries.value(QString::fromUtf8(moduleName)))
        return 0;
    auto install = reinterpret_cast<RODuvezi_SetWatermarkImageNameParamFunc>(
        engine->resolve("RODuvezi_SetWatermarkImageNameParam"));
    if (!install)
        return 0;
    return install(moduleName, installer, target, effectName, buffer, size);
}

void RNVFPluginManager::GetParamBuffer(const char* effectName, int index, void** buffer, int* size)
{
    initIfAsked();
    if (m_getParamBuffer)
        m_getParamBuffer(effectName, index, buffer, size);
}

// No deferred Init here: until ImageFilter is loaded the entry is null, and the call does nothing.
void RNVFPluginManager::ReleaseParamBuffer(void* buffer)
{
    if (m_releaseParamBuffer)
        m_releaseParamBuffer(buffer);
}

void RNVFPluginManager::GetFilterGroupParam(const char* effectName, int index, FilterGroupParam** group)
{
    initIfAsked();
    if (m_getFilterGroupParam)
        m_getFilterGroupParam(effectName, index, group);
}

void RNVFPluginManager::ReleaseFilterGroupParam(FilterGroupParam* group)
{
    if (m_releaseFilterGroupParam)
        m_releaseFilterGroupParam(group);
}
