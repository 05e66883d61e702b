/*
 * Checks the list row types and the record that styles their delegate. A plain row keeps a
 * progress value, a fail flag and a cover image. The cover is registered in QViewImageRegistry
 * under a key that is the image's address in hex, and that key is the row's thumbnail text. A
 * media row keeps its title as the program name of its source information and keeps its other
 * records in a media setting. The probe types count live settings, so the tests can see when a row
 * creates and frees its setting. The look record is checked for its defaults and for whole copies.
 */
#include "media/lists/QXBBaseChunk.h"
#include "media/lists/QXBBaseMediaChunk.h"
#include "media/setting/QBaseVEMediaSetting.h"
#include "media/lists/QXBDelegateInfo.h"
#include "widgets/views/QViewImageRegistry.h"

#include <QImage>
#include <QtTest>

namespace {
// Converts the row's std::string thumbnail text to QString, so it can be compared with the
// registry keys built by hexAddress.
QString thumbnailOf(IBaseChunk& row)
{
    return QString::fromStdString(row.getThumbnailImage());
}

// Builds the key form "0x" plus lower-case hex of the address, so 0x1a2b gives "0x1a2b". A null
// pointer gives "0x0", which the cover test expects after clearing.
QString hexAddress(const void* p)
{
    return QStringLiteral("0x") + QString::number(reinterpret_cast<quintptr>(p), 16);
}

// A setting that counts its instances and can be told to have no output format.
class ProbeSetting : public QBaseVEMediaSetting
{
public:
    // Together with the destructor, alive counts the probes that exist, so a test can see that a
    // row created exactly one setting and freed it.
    ProbeSetting() { ++alive; }
    ~ProbeSetting() override { --alive; }
    bool getOutputVideoFormat(QXBFormatInfo& format) override
    {
        // When hasOutput is false the base call is skipped and false is returned, so the row sees
        // a setting with no output format.
        return hasOutput && QBaseVEMediaSetting::getOutputVideoFormat(format);
    }
    static int alive;
    bool hasOutput = true;
};
// The count is shared by every test in the run, so each test must free every probe it makes before
// a later test checks the count.
int ProbeSetting::alive = 0;

// A row whose setting is the probe, made on first use and owned by the row: every
// operation of the row must reach the setting through this call.
class ProbeRow : public QXBBaseMediaChunk
{
public:
    // The setting is made on the first call and kept in the row's own m_mediaSetting. Later calls
    // return the same object, which is why one row leaves alive at 1.
    QBaseVEMediaSetting* mediaSetting() override
    {
        if (!m_mediaSetting)
            m_mediaSetting = new ProbeSetting;
        return m_mediaSetting;
    }
    // The cast relies on the setting having been made by mediaSetting above.
    ProbeSetting* probe() { return static_cast<ProbeSetting*>(mediaSetting()); }
};
} // namespace

class tst_QXBBaseChunk : public QObject
{
    Q_OBJECT

private slots:
    void newRowHasNothing()
    {
        QXBBaseChunk row(false);
        QCOMPARE(row.progress(), 0);
        QCOMPARE(row.GetCoverImage(), nullptr);
        QVERIFY(!row.isFail());
        // Progress is in thousandths of a percent: 100000 is the value the delegate shows as
        // "100.0%".
        row.setProgress(100000);
        row.setFail(true);
        QCOMPARE(row.progress(), 100000);
        QVERIFY(row.isFail());
    }

    // The text names the cover the row owns, and only while it owns it.
    void coverReplacesAndFreesThePrevious()
    {
        QXBBaseChunk row(true);
        auto* first = new QImage(4, 4, QImage::Format_ARGB32);
        row.setCoverImage(first);
        // The key is computed from the same pointer the row was given, which is how the row names
        // its cover in the thumbnail text.
        const QString firstKey = hexAddress(first);
        QCOMPARE(thumbnailOf(row), firstKey);
        QVERIFY(QViewImageRegistry::isRegistered(firstKey));

        auto* second = new QImage(8, 8, QImage::Format_ARGB32);
        row.setCoverImage(second);
        QCOMPARE(row.GetCoverImage(), second);
        QCOMPARE(thumbnailOf(row), hexAddress(second));
        // Replacing the cover must drop the old key from the registry, so the old text can no
        // longer resolve to freed memory.
        QVERIFY(!QViewImageRegistry::isRegistered(firstKey));

        // Handing over the image the row already holds keeps it.
        row.setCoverImage(second);
        // Passing the same pointer again must not free it. The registry still yields the 8 x 8
        // image under the current key.
        QCOMPARE(row.GetCoverImage(), second);
        QCOMPARE(QViewImageRegistry::image(thumbnailOf(row)).size(), QSize(8, 8));

        row.setCoverImage(nullptr);
        QCOMPARE(row.GetCoverImage(), nullptr);
        QCOMPARE(thumbnailOf(row), QStringLiteral("0x0"));
        QVERIFY(!QViewImageRegistry::isRegistered(hexAddress(second)));
    }

    void deletedRowUnregistersItsCover()
    {
        auto* row = new QXBBaseChunk(false);
        row->setCoverImage(new QImage(2, 2, QImage::Format_ARGB32));
        const QString key = thumbnailOf(*row);
        // Assigning through the base type copies the thumbnail text, but not ownership of the
        // cover.
        IBaseChunk copy;
        copy = *row;
        QCOMPARE(thumbnailOf(copy), key);
        // Deleting through the base type must still run the row's cleanup and unregister the
        // cover.
        delete static_cast<IBaseChunk*>(row);
        QVERIFY(!QViewImageRegistry::isRegistered(key));
        // The copy still holds the old key, but the registry now returns a null image for it
        // instead of the freed cover.
        QVERIFY(QViewImageRegistry::image(thumbnailOf(copy)).isNull());
    }

    void mediaRowKeepsItsTitleAsTheProgramName()
    {
        // A fresh media row has an empty title and default source information, and its setting
        // reports no source format.
        QXBBaseMediaChunk row;
        QCOMPARE(row.GetTitle(), std::string());
        QVERIFY(row.getSrcVideoInfo() == QXBSrcVideoInfo());
        QXBSrcVideoInfo none;
        QVERIFY(!row.mediaSetting()->getSourceVideoFormat(none));

        row.SetTitle("a b");
        QCOMPARE(row.GetTitle(), std::string("a b"));
        QXBSrcVideoInfo expected;
        expected.m_programName = QStringLiteral("a b");
        // The title is stored only as m_programName. Every other source field stays at its
        // default.
        QVERIFY(row.getSrcVideoInfo() == expected);

        // A new title keeps the rest of the source information.
        QXBSrcVideoInfo source;
        source.m_duration = 5000000;
        source.m_programName = QStringLiteral("old");
        row.setSrcVideoInfo(source);
        // The non-ASCII title goes through std::string as UTF-8 and must come back unchanged.
        row.SetTitle("Stück");
        QCOMPARE(QString::fromStdString(row.GetTitle()), QStringLiteral("Stück"));
        // SetTitle only replaces the program name, so the duration set just before it survives.
        QCOMPARE(row.getSrcVideoInfo().m_duration, qint64(5000000));
    }

    void mediaRowRecordsGoThroughItsSetting()
    {
        // ProbeRow makes every call below pass through the probe setting, so the probe can be read
        // directly to check where the data went.
        ProbeRow row;
        QBaseVEMediaInfo edit;
        edit.m_path = QStringLiteral("/music/a.wav");
        edit.m_programIndex = 2;
        row.setVideoMediaInfo(edit);
        QVERIFY(row.getVideoMediaInfo() == edit);

        QBaseVEMediaInfo original;
        original.m_path = QStringLiteral("/music/original.wav");
        row.setDefaultVideoMediaInfo(original);
        QBaseVEMediaInfo stored;
        // With true the setting returns the record from setDefaultVideoMediaInfo, while the row's
        // getter keeps returning the edited record.
        QVERIFY(row.probe()->getVideoMediaInfo(stored, true));
        QVERIFY(stored == original);
        QVERIFY(row.getVideoMediaInfo() == edit);

        QXBFormatInfo format;
        format.m_formatName = QStringLiteral("mp3");
        format.m_audioEncoder = QStringLiteral("MP3 ");
        row.setOutputVideoFormat(format);
        QVERIFY(row.getOutputVideoFormat() == format);
        row.probe()->hasOutput = false;
        // When the setting reports no output format, the row returns a default-constructed
        // QXBFormatInfo.
        QVERIFY(row.getOutputVideoFormat() == QXBFormatInfo());

        row.SetTitle("take");
        QCOMPARE(row.GetTitle(), std::string("take"));
        QXBSrcVideoInfo source;
        QVERIFY(row.probe()->getSourceVideoFormat(source));
        QCOMPARE(source.m_programName, QStringLiteral("take"));
        // After many calls through the row, exactly one setting exists.
        QCOMPARE(ProbeSetting::alive, 1);
    }

    void deletingAMediaRowFreesItsSetting()
    {
        // This row never used its setting, yet deleting it through the base type still leaves no
        // probe alive.
        IBaseChunk* row = new ProbeRow;
        delete row;
        QCOMPARE(ProbeSetting::alive, 0);

        auto* used = new ProbeRow;
        used->SetTitle("x");
        used->setCoverImage(new QImage(2, 2, QImage::Format_ARGB32));
        QCOMPARE(ProbeSetting::alive, 1);
        delete static_cast<IBaseChunk*>(used);
        // After the title and cover are set, deleting through the base type frees the one setting
        // that was made.
        QCOMPARE(ProbeSetting::alive, 0);
    }

    void lookRecordDefaultsAndCopies()
    {
        const QXBDelegateInfo info;
        QCOMPARE(info.m_coverColumn, -1);
        QCOMPARE(info.m_lastColumn, -1);
        QCOMPARE(info.m_nameColumn, -1);
        for (int r : info.m_cornerRadius)
            QCOMPARE(r, 0);
        const QColor white(255, 255, 255, 255);
        for (const QColor& c : {info.m_normalColor, info.m_hoverColor, info.m_progressColor, info.m_progressTextColor,
                                info.m_lineColor, info.m_selectedLineColor, info.m_hoverLineColor})
            QCOMPARE(c, white);
        QCOMPARE(info.m_cellColor.alpha(), 0);
        QCOMPARE(info.m_failColor.alpha(), 0);
        QCOMPARE(info.m_progressMaskColor, QColor(46, 46, 46, 128));
        QCOMPARE(info.m_bgMargins, QMargins(0, 0, 0, 0));
        QCOMPARE(info.m_coverMargins, QMargins(5, 5, 5, 5));
        QCOMPARE(info.m_normalLine, QMargins());
        QCOMPARE(info.m_hoverLine, QMargins());
        QCOMPARE(info.m_selectedLine, QMargins());
        // A rect from (0,0) to (-1,-1) has width and height 0, so the default name rect is null.
        QCOMPARE(info.m_nameRect, QRect(QPoint(0, 0), QPoint(-1, -1)));
        QVERIFY(info.m_nameRect.isNull());
        QCOMPARE(info.m_nameWidthRatio, 0.0);
        QCOMPARE(info.m_nameMinWidth, 0);
        QVERIFY(info.m_defaultCoverPath.isEmpty() && info.m_bgImagePath.isEmpty() && info.m_coverMaskPath.isEmpty());
        QCOMPARE(info.m_coverMode, 0);

        QXBDelegateInfo capture;
        capture.m_coverColumn = 0;
        capture.m_lastColumn = 6;
        capture.m_nameColumn = 1;
        capture.m_cornerRadius[2] = 6;
        capture.m_cellColor = QColor(26, 28, 38);
        capture.m_nameRect = QRect(QPoint(2, 9), QPoint(3, 30));
        capture.m_nameWidthRatio = 0.8;
        capture.m_defaultCoverPath = QStringLiteral("/cover.png");
        capture.m_coverMode = 2;
        // Both the copy constructor and assignment must carry every changed field, including the
        // array entry and the string.
        const QXBDelegateInfo copied(capture);
        QXBDelegateInfo assigned;
        assigned = capture;
        for (const QXBDelegateInfo* c : std::initializer_list<const QXBDelegateInfo*>{&copied, &assigned}) {
            QCOMPARE(c->m_coverColumn, 0);
            QCOMPARE(c->m_lastColumn, 6);
            QCOMPARE(c->m_nameColumn, 1);
            QCOMPARE(c->m_cornerRadius[2], 6);
            QCOMPARE(c->m_cellColor, QColor(26, 28, 38));
            QCOMPARE(c->m_nameRect, QRect(QPoint(2, 9), QPoint(3, 30)));
            QCOMPARE(c->m_nameWidthRatio, 0.8);
            QCOMPARE(c->m_defaultCoverPath, QStringLiteral("/cover.png"));
            QCOMPARE(c->m_coverMode, 2);
        }
    }
};

QTEST_APPLESS_MAIN(tst_QXBBaseChunk)
#include "tst_QXBBaseChunk.moc"
