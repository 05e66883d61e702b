// The shared library as the playback loads it: only the C entry points are exported, and
// GetSubManager is found by name and answers.

#include "effects/subtitle/ISubManager.h"

#include <QLibrary>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

// Runs two independent checks on the built library: its dynamic symbol table, read through nm, and
// a runtime load through QLibrary. Both find the library through libraryPath().
class tst_SubtitleLibrary : public QObject
{
    Q_OBJECT

private slots:
    void exportsOnlyEntryPoints();
    void loadsAndResolves();

private:
    static QString libraryPath();
};

QString tst_SubtitleLibrary::libraryPath()
{
    // If SONAVEX_BUNDLE_DIR is unset, the path starts at "/Frameworks" and the existence and load
    // checks fail rather than skip.
    return qEnvironmentVariable("SONAVEX_BUNDLE_DIR") + QStringLiteral("/Frameworks/libeffects_subtitle.so");
}

void tst_SubtitleLibrary::exportsOnlyEntryPoints()
{
    const QString nm = QStandardPaths::findExecutable(QStringLiteral("nm"));
    if (nm.isEmpty())
        QSKIP("nm is not installed");
    QVERIFY2(QFile::exists(libraryPath()), qPrintable(libraryPath()));
    QProcess process;
    // -D reads the dynamic symbol table and --defined-only drops undefined imports, so only what
    // the library itself exports is listed.
    process.start(nm, {QStringLiteral("-D"), QStringLiteral("--defined-only"), libraryPath()});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    const QSet<QByteArray> entryPoints = {"GetSubManager", "GetVectorgraphManager", "GetTextBackgoundManager"};
    QSet<QByteArray> exported;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        // A defined line reads "address type name". simplified() collapses the padding, so the
        // third field is the name. Blank lines and headers have fewer fields and are skipped.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3)
            continue;
        // The linker's section markers and a sanitizer build's hooks are not ours.
        static const QSet<QByteArray> linker = {"__bss_start", "_edata", "_end", "_init", "_fini"};
        const QByteArray name = fields[2];
        // Symbols of type A are absolute linker symbols, not code of the library.
        if (fields[1] == "A" || linker.contains(name) || name.startsWith("__asan") || name.startsWith("__ubsan")
            || name.startsWith("__lsan") || name.startsWith("__sanitizer"))
            continue;
        exported.insert(name);
    }
    // GetSubManager is required. The other two entry points may be present but are not required.
    QVERIFY(exported.contains("GetSubManager"));
    for (const QByteArray &name : exported)
        QVERIFY2(entryPoints.contains(name), name.constData());
}

void tst_SubtitleLibrary::loadsAndResolves()
{
    QLibrary library(libraryPath());
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    typedef ISubManager *(*Entry)(int);
    const Entry getSubManager = reinterpret_cast<Entry>(library.resolve("GetSubManager"));
    QVERIFY(getSubManager);
    // The mangled C++ member symbol must not resolve, because only C entry points may be visible
    // to a loader.
    QVERIFY(!library.resolve("_ZN11CSubManager14GetEffectCountEv"));
    ISubManager *plain = getSubManager(0);
    QVERIFY(plain);
    // Kind 0 and kind 1 hand out different managers.
    QVERIFY(plain != getSubManager(1));
    QCOMPARE(plain->GetEffectCount(), 53);
    ISubEff *effect = plain->CreateEffect("Blur", SubtitleEffect::EffectUsingType_Both);
    QVERIFY(effect);
    effect->SetPosition(0.5, 0.5);
    // Position 0.5, 0.5 lands at (192,144), the centre of a 384 x 288 frame. The expected bytes
    // are compared verbatim.
    QCOMPARE(QByteArray(effect->ProcessString("a")), QByteArray("{\\a10\\pos(192,144)}{\\blur1.0}\xe0\x81\xa1"));
    plain->DestroyEffect(effect);
}

QTEST_GUILESS_MAIN(tst_SubtitleLibrary)
#include "tst_subtitlelibrary.moc"
