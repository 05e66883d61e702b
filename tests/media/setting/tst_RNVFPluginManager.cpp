// The video-filter plug-in manager over our plug-in libraries, with bundles that hold
// all of them, some or none; installs reach the codec library's recording double.
#include "CodravaDouble.h"
#include "media/setting/RNVFPluginManager.h"
#include "platform/codec/Codrava.h"

#include <QTemporaryDir>
#include <QtTest>

#include <dlfcn.h>

namespace {

// File names looked up under Frameworks/ of the base folder; lookups by module use the names
// RODuvezi, ImageFilter and WatermarkRemoval.
const char* const s_engine = "libRODuvezi.so";
const char* const s_imageFilter = "libImageFilter.so";
const char* const s_watermarkRemoval = "libWatermarkRemoval.so";

// The complete built bundle, taken from the environment; init stops each test when its engine file
// is absent.
QString builtBundle()
{
    return qEnvironmentVariable("SONAVEX_BUNDLE_DIR");
}

// A bundle folder whose Frameworks/ holds copies of the named plug-in files.
bool makeBundle(const QTemporaryDir& dir, const QStringList& files)
{
    // Any copy that fails, for example a file missing from the built bundle, makes the helper
    // return false so the test fails at once.
    if (!QDir(dir.path()).mkpath("Frameworks"))
        return false;
    for (const QString& file : files) {
        if (!QFile::copy(builtBundle() + "/Frameworks/" + file, dir.path() + "/Frameworks/" + file))
            return false;
    }
    return true;
}

// The installer calls the double recorded, as text.
QStringList installs()
{
    QStringList out;
    // One string per recorded call, in call order; Param#1, ptr and null are how the double spells
    // its arguments.
    for (const auto& call : codrava_double::callsTo("ParamEffect_InstallFilterItem"))
        out << QString::fromStdString(call.text());
    return out;
}

// Preset into out arguments so a test can tell whether the manager wrote them; it is only
// compared, never used as memory.
void* const s_untouched = reinterpret_cast<void*>(0x5a5a);

// Whether the process has the library file loaded, without loading it.
bool isLoaded(const QString& path)
{
    // RTLD_NOLOAD returns a handle only for a library already loaded; dlclose then drops the
    // reference this dlopen added.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

} // namespace

class tst_RNVFPluginManager : public QObject
{
    Q_OBJECT

private slots:
    // The manager is a process-wide singleton, so every test starts unloaded, with the default
    // base folder and an empty record of calls.
    void init()
    {
        QVERIFY2(QFile::exists(builtBundle() + "/Frameworks/" + s_engine), "the plug-ins are not built");
        codrava_double::reset();
        manager()->UnInit();
        manager()->setBaseFolder(QString());
    }
    void cleanup()
    {
        manager()->UnInit();
        manager()->setBaseFolder(QString());
    }

    void defaultFolderIsTheApplicationsParent()
    {
        const QString appFolder = QCoreApplication::applicationDirPath();
        // The default base is the parent of the application folder: for /opt/app/bin it is
        // /opt/app.
        QCOMPARE(manager()->baseFolder(), appFolder.left(appFolder.lastIndexOf('/')));
        manager()->setBaseFolder("/some/bundle");
        QCOMPARE(manager()->baseFolder(), QString("/some/bundle"));
    }

    void bundles_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("inited");
        QTest::addColumn<bool>("imageFilterWorks");
        QTest::addColumn<bool>("watermarkRemovalLoaded");

        // Init needs only the engine; parameter buffers need ImageFilter as well; installs to
        // WatermarkRemoval need that module loaded.
        QTest::newRow("engine and both modules")
            << QStringList{s_engine, s_imageFilter, s_watermarkRemoval} << true << true << true;
        QTest::newRow("engine without image filter")
            << QStringList{s_engine, s_watermarkRemoval} << true << false << true;
        QTest::newRow("engine alone") << QStringList{s_engine} << true << false << false;
        QTest::newRow("modules without engine") << QStringList{s_imageFilter, s_watermarkRemoval} << false
                                                << false << false;
        QTest::newRow("nothing") << QStringList{} << false << false << false;
    }
    void bundles()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, inited);
        QFETCH(bool, imageFilterWorks);
        QFETCH(bool, watermarkRemovalLoaded);

        QTemporaryDir bundle;
        QVERIFY(makeBundle(bundle, files));
        manager()->setBaseFolder(bundle.path());
        QCOMPARE(manager()->Init(), inited);

        // The sentinel and -7 stay as they are when no module answers.
        void* buffer = s_untouched;
        int size = -7;
        manager()->GetParamBuffer("Ripple", 2500, &buffer, &size);
        QCOMPARE(buffer != s_untouched, imageFilterWorks);
        QCOMPARE(size > 0, imageFilterWorks);

        auto* group = reinterpret_cast<FilterGroupParam*>(s_untouched);
        manager()->GetFilterGroupParam("Ripple", 2500, &group);
        QCOMPARE(group != reinterpret_cast<FilterGroupParam*>(s_untouched), imageFilterWorks);

        CodecOutputParams param = Param_Create();
        // Each install call on the double answers 1 unless scripted otherwise.
        codrava_double::setDefault("ParamEffect_InstallFilterItem", 1);
        const uint32_t installed = manager()->SetEffectNameParam(
            "ImageFilter", ParamEffect_InstallFilterItem, param, "Ripple", imageFilterWorks ? buffer : nullptr, size);
        QCOMPARE(installed, imageFilterWorks ? 1u : 0u);
        QCOMPARE(manager()->SetEffectNameParam("WatermarkRemoval", ParamEffect_InstallFilterItem, param, nullptr,
                     nullptr, 0),
            watermarkRemovalLoaded ? 1u : 0u);
        // The engine's own entry is reachable whenever Init succeeded.
        QCOMPARE(manager()->GetProcessAddress("RODuvezi", "RODuvezi_Init") != nullptr, inited);

        QStringList expected;
        if (imageFilterWorks)
            expected << QString("ParamEffect_InstallFilterItem(Param#1, \"Ripple\", ptr, %1)").arg(size);
        if (watermarkRemovalLoaded)
            expected << "ParamEffect_InstallFilterItem(Param#1, null, null, 0)";
        // Only installs that reached a loaded module are recorded, in order.
        QCOMPARE(installs(), expected);

        if (imageFilterWorks) {
            // A fresh group has count 0; both buffer and group are given back through the manager
            // that handed them out.
            manager()->ReleaseParamBuffer(buffer);
            QCOMPARE(group->count, 0);
            manager()->ReleaseFilterGroupParam(group);
        }
    }

    // The engine hands the caller's installer the four arguments unchanged and returns
    // its result; removing a filter is an install with null name and buffer.
    void installsReachTheInstaller()
    {
        manager()->setBaseFolder(builtBundle());
        QVERIFY(manager()->Init());
        CodecOutputParams param = Param_Create();
        void* buffer = nullptr;
        int size = 0;
        manager()->GetParamBuffer("Tile Zoom Blur 1", 7000, &buffer, &size);
        QVERIFY(buffer);

        // The double answers 7 to the next install and 0 to the one after, so each result must be
        // passed through unchanged.
        codrava_double::script("ParamEffect_InstallFilterItem", {7, 0});
        QCOMPARE(manager()->SetEffectNameParam("ImageFilter", ParamEffect_InstallFilterItem, param, "Tile Zoom Blur 1",
                     buffer, size),
            7u);
        QCOMPARE(manager()->SetEffectNameParam("ImageFilter", ParamEffect_InstallFilterItem, param, nullptr, nullptr, 0),
            0u);
        QCOMPARE(installs(),
            QStringList({QString("ParamEffect_InstallFilterItem(Param#1, \"Tile Zoom Blur 1\", ptr, %1)").arg(size),
                "ParamEffect_InstallFilterItem(Param#1, null, null, 0)"}));

        // Refused before the engine is asked: no installer, or a module never loaded.
        QCOMPARE(manager()->SetEffectNameParam("ImageFilter", nullptr, param, "Ripple", buffer, size), 0u);
        QCOMPARE(manager()->SetEffectNameParam("NoSuchModule", ParamEffect_InstallFilterItem, param, "Ripple", buffer,
                     size),
            0u);
        QCOMPARE(manager()->SetEffectNameParam(nullptr, ParamEffect_InstallFilterItem, param, "Ripple", buffer, size),
            0u);
        // The three refused calls added nothing to the record.
        QCOMPARE(installs().size(), 2);
        manager()->ReleaseParamBuffer(buffer);
    }

    void knownFilterNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("known");
        // These eleven names are accepted exactly; a different case, a similar name or an empty
        // string is not.
        for (const char* name : {"Ripple", "Flip Roll Up", "Flip Roll Down", "Flip Roll Left", "Flip Roll Right",
                 "Blurry Roll Down", "Blurry Roll Left", "Blurry Cross Right Up", "Zoom Blur", "Tile Zoom Blur",
                 "Tile Zoom Blur 1"})
            QTest::newRow(name) << QByteArray(name) << true;
        QTest::newRow("a motion's own name") << QByteArray("Flip Roll 1") << false;
        QTest::newRow("other case") << QByteArray("ripple") << false;
        QTest::newRow("empty") << QByteArray("") << false;
    }
    void knownFilterNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, known);
        manager()->setBaseFolder(builtBundle());
        QVERIFY(manager()->Init());

        void* buffer = s_untouched;
        int size = -7;
        manager()->GetParamBuffer(name.constData(), 5000, &buffer, &size);
        auto* group = reinterpret_cast<FilterGroupParam*>(s_untouched);
        manager()->GetFilterGroupParam(name.constData(), 5000, &group);
        // For an unknown name neither call writes its out arguments.
        if (!known) {
            QCOMPARE(buffer, s_untouched);
            QCOMPARE(size, -7);
            QCOMPARE(group, reinterpret_cast<FilterGroupParam*>(s_untouched));
            return;
        }
        QVERIFY(buffer && buffer != s_untouched);
        QVERIFY(size > 0);
        QVERIFY(group && group != reinterpret_cast<FilterGroupParam*>(s_untouched));
        QCOMPARE(group->count, 0);
        manager()->ReleaseParamBuffer(buffer);
        manager()->ReleaseFilterGroupParam(group);
    }

    void nullFilterNameLeavesTheOutArgumentsAlone()
    {
        manager()->setBaseFolder(builtBundle());
        QVERIFY(manager()->Init());
        void* buffer = s_untouched;
        int size = -7;
        // A null name leaves the out arguments alone, and releasing null must be accepted without
        // effect.
        manager()->GetParamBuffer(nullptr, 0, &buffer, &size);
        QCOMPARE(buffer, s_untouched);
        QCOMPARE(size, -7);
        manager()->ReleaseParamBuffer(nullptr);
        manager()->ReleaseFilterGroupParam(nullptr);
    }

    void secondInitLoadsNothing()
    {
        manager()->setBaseFolder(builtBundle());
        QVERIFY(manager()->Init());
        // Pointed at a bundle without any plug-in, Init keeps what it loaded.
        QTemporaryDir empty;
        manager()->setBaseFolder(empty.path());
        // A second Init still reports success and keeps the modules from the first bundle, so
        // buffers remain available.
        QVERIFY(manager()->Init());
        void* buffer = nullptr;
        int size = 0;
        manager()->GetParamBuffer("Ripple", 1, &buffer, &size);
        QVERIFY(buffer);
        manager()->ReleaseParamBuffer(buffer);
    }

    void processAddresses()
    {
        // Before Init no address is found; null or unknown module or entry names also give null
        // afterwards.
        QVERIFY(!manager()->GetProcessAddress("ImageFilter", "GetParamBuffer")); // not initialised
        manager()->setBaseFolder(builtBundle());
        QVERIFY(manager()->Init());
        QVERIFY(manager()->GetProcessAddress("ImageFilter", "GetParamBuffer"));
        QVERIFY(manager()->GetProcessAddress("RODuvezi", "RODuvezi_SetWatermarkImageNameParam"));
        QVERIFY(!manager()->GetProcessAddress("ImageFilter", nullptr));
        QVERIFY(!manager()->GetProcessAddress(nullptr, "GetParamBuffer"));
        QVERIFY(!manager()->GetProcessAddress("ImageFilter", "NoSuchEntry"));
        QVERIFY(!manager()->GetProcessAddress("NoSuchModule", "GetParamBuffer"));
    }

    // After UnInit the modules are unloaded: nothing reaches them any more.
    void unInitStopsEveryForward()
    {
        manager()->setBaseFolder(builtBundle());
        QVERIFY(manager()->Init());
        // After UnInit every forward returns its default and nothing reaches the double; a new
        // Init reloads from the same base folder.
        manager()->UnInit();
        void* buffer = s_untouched;
        int size = -7;
        manager()->GetParamBuffer("Ripple", 1, &buffer, &size);
        QCOMPARE(buffer, s_untouched);
        CodecOutputParams param = Param_Create();
        QCOMPARE(manager()->SetEffectNameParam("ImageFilter", ParamEffect_InstallFilterItem, param, nullptr, nullptr, 0),
            0u);
        QVERIFY(!manager()->GetProcessAddress("RODuvezi", "RODuvezi_Init"));
        QVERIFY(installs().isEmpty());
        // And it loads again.
        QVERIFY(manager()->Init());
        manager()->GetParamBuffer("Ripple", 1, &buffer, &size);
        QVERIFY(buffer != s_untouched);
        manager()->ReleaseParamBuffer(buffer);
    }

    // Asked for at start, the plug-ins load at the first call that needs them, which then
    // answers as after Init.
    void loadedOnFirstUse_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("parameter buffer") << "GetParamBuffer";
        QTest::newRow("filter group") << "GetFilterGroupParam";
        QTest::newRow("install") << "SetEffectNameParam";
        QTest::newRow("entry address") << "GetProcessAddress";
    }
    void loadedOnFirstUse()
    {
        QFETCH(QString, call);
        QTemporaryDir bundle;
        QVERIFY(makeBundle(bundle, {s_engine, s_imageFilter, s_watermarkRemoval}));
        manager()->setBaseFolder(bundle.path());
        const QString engine = bundle.path() + "/Frameworks/" + s_engine;
        const QString imageFilter = bundle.path() + "/Frameworks/" + s_imageFilter;
        // Loading is deferred; isLoaded checks without loading, so it cannot trigger the load
        // itself.
        manager()->InitOnFirstUse();
        QVERIFY(!isLoaded(engine));
        QVERIFY(!isLoaded(imageFilter));
        // The release calls only give back what a first use handed out.
        manager()->ReleaseParamBuffer(nullptr);
        manager()->ReleaseFilterGroupParam(nullptr);
        QVERIFY(!isLoaded(engine));

        void* buffer = s_untouched;
        int size = -7;
        auto* group = reinterpret_cast<FilterGroupParam*>(s_untouched);
        CodecOutputParams param = Param_Create();
        // Makes the install in the SetEffectNameParam branch answer 1.
        codrava_double::setDefault("ParamEffect_InstallFilterItem", 1);
        if (call == "GetParamBuffer") {
            manager()->GetParamBuffer("Ripple", 2500, &buffer, &size);
            QVERIFY(buffer != s_untouched && size > 0);
            manager()->ReleaseParamBuffer(buffer);
        } else if (call == "GetFilterGroupParam") {
            manager()->GetFilterGroupParam("Ripple", 2500, &group);
            QVERIFY(group && group != reinterpret_cast<FilterGroupParam*>(s_untouched));
            manager()->ReleaseFilterGroupParam(group);
        } else if (call == "SetEffectNameParam") {
            QCOMPARE(manager()->SetEffectNameParam("ImageFilter", ParamEffect_InstallFilterItem, param, nullptr,
                         nullptr, 0),
                1u);
        } else {
            QVERIFY(manager()->GetProcessAddress("ImageFilter", "GetParamBuffer"));
        }
        QVERIFY(isLoaded(engine));
        QVERIFY(isLoaded(imageFilter));
        // Loaded once: a later Init finds everything in place.
        QVERIFY(manager()->Init());
        QVERIFY(manager()->GetProcessAddress("RODuvezi", "RODuvezi_Init"));
    }

    // What Init reports about a bundle without the engine comes at the first use, which then
    // finds no filters; UnInit before any use leaves the request unanswered.
    void missingEngineReportedAtFirstUse()
    {
        QTemporaryDir bundle;
        QVERIFY(makeBundle(bundle, {s_imageFilter}));
        manager()->setBaseFolder(bundle.path());
        manager()->InitOnFirstUse();
        const QString engine = bundle.path() + "/Frameworks/" + s_engine;
        // The missing-engine message must appear during the first use below; QtTest fails the test
        // if it never does.
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QString("Error: Can not find \"%1\"").arg(engine)));
        void* buffer = s_untouched;
        int size = -7;
        manager()->GetParamBuffer("Ripple", 2500, &buffer, &size);
        QCOMPARE(buffer, s_untouched);
        QCOMPARE(size, -7);
        // Without the engine the module is not loaded either.
        QVERIFY(!isLoaded(bundle.path() + "/Frameworks/" + s_imageFilter));
        // Asked once, reported once.
        QVERIFY(!manager()->GetProcessAddress("RODuvezi", "RODuvezi_Init"));

        QTemporaryDir complete;
        QVERIFY(makeBundle(complete, {s_engine, s_imageFilter}));
        manager()->setBaseFolder(complete.path());
        // UnInit cancels the deferred request, so the next lookup finds nothing and the engine is
        // never loaded.
        manager()->InitOnFirstUse();
        manager()->UnInit();
        QVERIFY(!manager()->GetProcessAddress("ImageFilter", "GetParamBuffer"));
        QVERIFY(!isLoaded(complete.path() + "/Frameworks/" + s_engine));
    }

private:
    // Every test reaches the same singleton, which is why init and cleanup reset it.
    static RNVFPluginManager* manager() { return RNVFPluginManager::GetInstance(); }
};

// No GUI is needed; the manager only loads libraries and forwards calls.
QTEST_GUILESS_MAIN(tst_RNVFPluginManager)
#include "tst_RNVFPluginManager.moc"
