/*
 * Tests the reference-counted read job: its defaults, how copy and assignment carry settings, how
 * InitFormatSet refills the built-in suffix sets, and when the last release deletes the object.
 * VisibleControl exposes the protected sets by name and reports its destruction through a
 * caller-owned flag. The last test checks the reference a reader takes on construction and drops
 * on destruction.
 */
#include "workbench/mediainfo/QBaseReadInfoControl.h"
#include "workbench/mediainfo/QXBBaseRMediaInfoThread.h"

#include <QtTest>

namespace {

// Reaches the built-in sets, and tells when it is destroyed.
class VisibleControl : public QBaseReadInfoControl
{
public:
    // With no flag pointer given, destruction is simply not reported.
    explicit VisibleControl(bool *destroyed = nullptr) : destroyed(destroyed) {}
    ~VisibleControl() override
    {
        if (destroyed)
            *destroyed = true;
    }
    using QBaseReadInfoControl::QBaseReadInfoControl;
    // Any name other than the four checked falls through to the cue set.
    QSet<QString> &set(const QString &name)
    {
        if (name == "video")
            return videoSuffixSet;
        if (name == "image")
            return imageFormatSet;
        if (name == "audio")
            return audioSuffixSet;
        if (name == "disc")
            return discSuffixSet;
        return cueSuffixSet;
    }
    bool *destroyed = nullptr;
};

// A create-chunk callback that yields null, so the callback setting has a value to copy and
// compare.
QXBBaseMediaChunk *noChunk()
{
    return nullptr;
}

} // namespace

class tst_QBaseReadInfoControl : public QObject
{
    Q_OBJECT

private slots:
    void newJobDefaults_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<int>("size");
        QTest::addColumn<QStringList>("holds");
        // Each row gives the set's expected size and entries it must hold; the empty string in the
        // disc and cue rows checks that an empty suffix is a member.
        QTest::newRow("video") << "video" << 29 << QStringList{"m4v", "dvr-ms", "h.264", "swf"};
        QTest::newRow("image") << "image" << 13 << QStringList{"png_pipe", "bmp_pipe", "heic", "lphw"};
        QTest::newRow("audio") << "audio" << 18 << QStringList{"caf", "m4r", "amr"};
        QTest::newRow("disc") << "disc" << 3 << QStringList{"dat", "iso", ""};
        QTest::newRow("cue") << "cue" << 2 << QStringList{"cue", ""};
    }

    void newJobDefaults()
    {
        QFETCH(QString, set);
        QFETCH(int, size);
        QFETCH(QStringList, holds);
        VisibleControl job;
        QCOMPARE(job.set(set).size(), size);
        for (const QString &entry : holds)
            QVERIFY2(job.set(set).contains(entry), qPrintable(entry));
        QCOMPARE(quint32(job.supportFormat()), 0xFFu);
        QCOMPARE(job.coverSize(), QSize(200, 200));
        QCOMPARE(job.dvdFilterTable(), DVDFilterTable());
        QCOMPARE(job.dvdFilterTable().minTitleSeconds, 3);
        QVERIFY(job.isFilterHeicNotDisplayProgr());
        // A new job starts with one reference, owned by its creator.
        QCOMPARE(job.referenceCount(), 1);
    }

    void copyHasSettingsButNoBuiltInSets()
    {
        VisibleControl job;
        job.setReadFileNames({"/a.wav", "/b.mp3"});
        job.setSupportFormat(QBaseReadInfoControl::SF_Audio | QBaseReadInfoControl::SF_CD);
        job.setCustomFilterSet({"wav"});
        DVDFilterTable table;
        table.mainTitleOnly = true;
        table.minTitleSeconds = 7;
        job.setDVDFilterTable(table);
        job.setDefaultImage("/cover.png");
        job.setCoverSize(QSize(64, 48));
        job.setFilterHeicNotDisplayProgr(false);
        job.setCreateChunkCallBack(noChunk);
        // The job's count is now 2, yet the copy must start at 1, so the count is not copied.
        job.addReferenceCount();

        VisibleControl copy(job);
        // The copy's sets are empty while the job's are full, so equality compares settings and
        // ignores the built-in sets.
        QVERIFY(copy == job);
        QCOMPARE(copy.referenceCount(), 1);
        for (const QString &set : {"video", "image", "audio", "disc", "cue"})
            QVERIFY(copy.set(set).isEmpty());

        VisibleControl assigned;
        // Assignment leaves the target's own filled sets in place, hence 29 video entries below.
        assigned = job;
        QVERIFY(assigned == job);
        QCOMPARE(assigned.set("video").size(), 29);
        assigned.setCoverSize(QSize(200, 200));
        QVERIFY(assigned != job);
        // Drops the reference added above, bringing the count back to one.
        job.release();
    }

    void initFormatSetRefillsOnlyEmptySets()
    {
        VisibleControl job;
        job.set("audio").clear();
        job.set("video").insert("custom");
        // Only empty sets are refilled: audio returns to 18, while video keeps its extra entry and
        // stays at 30.
        job.InitFormatSet();
        QCOMPARE(job.set("audio").size(), 18);
        QCOMPARE(job.set("video").size(), 30);
        // A second call finds no empty set and changes nothing.
        job.InitFormatSet();
        QCOMPARE(job.set("audio").size(), 18);
    }

    void lastReleaseDestroysThroughTheBase()
    {
        bool destroyed = false;
        // Held through a base pointer, so the flag is only set if release destroys through the
        // base.
        QBaseReadInfoControl *job = new VisibleControl(&destroyed);
        job->addReferenceCount();
        // The count goes from 2 to 1 and the object survives; the next release takes it to 0.
        job->release();
        QVERIFY(!destroyed);
        job->release();
        QVERIFY(destroyed);
    }

    void readerHoldsAReferenceUntilItGoes()
    {
        bool destroyed = false;
        auto *job = new VisibleControl(&destroyed);
        {
            // The reader takes its own reference, so the count goes from 1 to 2.
            QXBBaseRMediaInfoThread reader(job);
            QCOMPARE(job->referenceCount(), 2);
            job->release();
            QVERIFY(!destroyed);
            // After the creator's release only the reader's reference remains, and handing it the
            // same job again keeps the count at 1.
            reader.setReadInfoControl(job);
            QCOMPARE(job->referenceCount(), 1);
        }
        // The reader's destruction drops the last reference and deletes the job.
        QVERIFY(destroyed);
    }
};

QTEST_GUILESS_MAIN(tst_QBaseReadInfoControl)
#include "tst_QBaseReadInfoControl.moc"
