// The shared library as the playback meets it: found in Frameworks/, its registry reached
// through the one C entry point, nothing else of the engine visible.

#include "effects/motion/IWKMotionerManager.h"
#include "effects/motion/IWatermarkMotioner.h"
#include "effects/motion/WMMotionCombiner.h"

#include <QtTest>

#include <QLibrary>
#include <QProcess>
#include <QStandardPaths>

class tst_MotionLibrary : public QObject
{
    Q_OBJECT

private slots:
    void exportedSymbols();
    void openedByPathGivesTheLinkedRegistry();
    void linkedTypesWork();

private:
    // The library is looked up under Frameworks/ inside the directory named by SONAVEX_BUNDLE_DIR.
    QString libraryPath() const
    {
        return qEnvironmentVariable("SONAVEX_BUNDLE_DIR") + QStringLiteral("/Frameworks/libeffects_motion.so");
    }
};

void tst_MotionLibrary::exportedSymbols()
{
    // Skipped when nm is absent, since the symbol list comes from running it.
    if (QStandardPaths::findExecutable("nm").isEmpty())
        QSKIP("nm is not installed");
    QProcess nm;
    // -D lists the dynamic symbol table, and --defined-only drops symbols the library only
    // imports.
    nm.start("nm", {"-D", "--defined-only", libraryPath()});
    QVERIFY(nm.waitForFinished(30000));
    QCOMPARE(nm.exitCode(), 0);
    QStringList names;
    // Defined symbols print as three fields: value, type and name. Any other line is ignored.
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() == 3)
            names << QString::fromLatin1(parts[2]);
    }
    // The entry point must be present; on failure the whole list of names is printed.
    QVERIFY2(names.contains("GetWKMotionerManager"), qPrintable(names.join(' ')));
    for (const QString& name : names) {
        if (name == "GetWKMotionerManager")
            continue;
        // Everything else exported belongs to the types the playback keeps by value.
        QVERIFY2(name.contains("WMMotionCombiner") || name.contains("WM_MN"), qPrintable(name));
    }
}

void tst_MotionLibrary::openedByPathGivesTheLinkedRegistry()
{
    QLibrary library(libraryPath());
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    using Entry = IWKMotionerManager* (*)();
    const auto entry = reinterpret_cast<Entry>(library.resolve("GetWKMotionerManager"));
    QVERIFY(entry);
    // Resolving the entry by path must give the same registry object as the linked call, so the
    // loaded file and the linked library share one registry.
    QCOMPARE(entry(), GetWKMotionerManager());
    // 138 rows, the same count the registry test finds in the table.
    QCOMPARE(entry()->GetWKMotionerCount(), 138);
}

void tst_MotionLibrary::linkedTypesWork()
{
    IWKMotionerManager* manager = GetWKMotionerManager();
    IWatermarkMotioner* fade = manager->CreateWKMotioner("Fade");
    QVERIFY(fade);
    QVERIFY(!fade->IsUseMask());
    WM_MN::WMMotionVariable v;
    v.bTransition = true;
    v.duration = 1000000;
    // Other timing fields keep their defaults, so this is an enter that starts with the layer.
    fade->SetMotionVariable(v);

    WMMotionCombiner* combiner = new WMMotionCombiner;
    QVERIFY(combiner->AddMotioner(fade));
    WM_MN::WMMediaParam life;
    life.mediaDuration = 5000000;
    combiner->SetWatermarkParam(life);
    WM_MN::WMMotionChangeParam param;
    param.text = "layer";
    // Time 0 lies inside the enter window; the frame duration is 40000.
    QVERIFY(combiner->ExecuteWatermarkParam(param, nullptr, nullptr, 0, 40000));
    // The Fade motion leaves the text as it came in.
    QCOMPARE(QByteArray(param.text.c_str()), QByteArray("layer"));
    QCOMPARE(combiner->GetWatermarkParam().mediaDuration, quint64(5000000));
    delete combiner; // through its virtual destructor, as the playback does
    manager->DestroyMotioner(fade);
}

QTEST_GUILESS_MAIN(tst_MotionLibrary)
#include "tst_motionlibrary.moc"
