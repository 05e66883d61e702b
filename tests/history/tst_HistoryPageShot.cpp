// A picture of the History page on a real X display, for a person to look at: five recordings
// with covers from three applications, one of them playing.
#include "codec/MediaFixture.h"
#include "common/ScreenShot.h"
#include "frame/FrameFixture.h"

#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QProjectSetting.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "history/HistoryInfo.h"
#include "history/QACHistorySortModel.h"
#include "history/QHistoryManager.h"
#include "history/QHistoryWidget.h"
#include "media/player/QBasePlayWidget.h"
#include "widgets/controls/QRNSDComboBox.h"

#include <QDateTime>
#include <QDir>
#include <QPainter>
#include <QPalette>
#include <QtTest>

namespace {

class Page : public QHistoryWidget
{
public:
    using QHistoryWidget::m_player;
    using QHistoryWidget::m_cmbPrimary;
    using QHistoryWidget::m_sortModel;
};

// A 120 x 120 cover: a colour field with a circle, as the export makes them.
QString makeCover(const QString& path, const QColor& colour)
{
    QImage cover(120, 120, QImage::Format_RGB32);
    cover.fill(colour);
    QPainter painter(&cover);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour.lighter(160));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(60, 60), 34, 34);
    painter.end();
    return cover.save(path) ? path : QString();
}

} // namespace

class tst_HistoryPageShot : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pageWithFiveRecords();

private:
    MediaFixture m_files;
};

void tst_HistoryPageShot::initTestCase()
{
    if (!ScreenShot::available())
        QSKIP("screenshots need an X display and a folder for them");
    FrameFixture::setUpProject();
    // The test's home outlives a run: the records of an earlier one point into its removed
    // fixture folder and would stay, shown unavailable, beside the five of this run.
    const QString history = QRNProjectPath::getAppDataPath(QString(), QString()) + "/History.xml";
    QVERIFY(!QFileInfo::exists(history) || QFile::remove(history));
    QRNProjectSetting::projectInstance()->setProDataConfig(new QProjectSetting);
    qputenv("PULSE_SERVER", "unix:" + m_files.path("no-server-here").toUtf8());
}

void tst_HistoryPageShot::pageWithFiveRecords()
{
    const QString coverFolder = QRNProjectPath::getAppDataPath(QString(), QString()) + "/Cover";
    QVERIFY(QDir().mkpath(coverFolder));
    const struct
    {
        const char* title;
        const char* artist;
        const char* album;
        const char* app;
        QColor colour;
        int seconds;
    } rows[] = {{"Morning Broadcast", "City Radio", "Live", "Radio", QColor(0x3d, 0x6f, 0xb6), 14},
                {"Piano Etude No. 3", "Lena Hart", "Etudes", "Music Player", QColor(0xb6, 0x3d, 0x6f), 9},
                {"Team Call", "", "", "Meeting", QColor(0x3d, 0xb6, 0x84), 21},
                {"Night Drive", "The Lamps", "Roads", "Music Player", QColor(0xd9, 0x8c, 0x2b), 11},
                {"Lecture: Tides and the Moon", "Prof. Ames", "Ocean Course", "Web Browser",
                 QColor(0x6f, 0x3d, 0xb6), 17}};

    // The page host's dark ground behind the page.
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette ground = host.palette();
    ground.setColor(QPalette::Window, QColor(36, 38, 48));
    host.setPalette(ground);
    host.resize(1000, 520);
    Page page;
    page.setParent(&host);
    page.resize(1000, 520);
    int n = 0;
    for (const auto& row : rows) {
        auto* info = new Sonavex::HistoryInfo;
        // Each file as long as its record says, so the row and the player agree.
        info->filePath = m_files.tone(QString("%1.mp3").arg(n), row.seconds);
        QVERIFY(!info->filePath.isEmpty());
        info->title = row.title;
        info->artist = row.artist;
        info->album = row.album;
        info->category = row.app;
        info->coverPath = makeCover(coverFolder + QString("/%1.png").arg(n), row.colour);
        info->duration = quint64(row.seconds) * 1000000;
        info->createTime = quint64(QDateTime(QDate(2026, 12, 12), QTime(9 + 2 * n, 5 * n)).toMSecsSinceEpoch()) * 1000;
        page.historyStore()->addHistoryInfo(info);
        ++n;
    }
    page.retranslateUi();
    page.m_cmbPrimary->setCurrentIndex(1);
    host.move(50, 50);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    page.OnBtnPlay(page.m_sortModel->index(1, 0));
    QTRY_VERIFY(page.m_player->isPlaying());
    QTRY_VERIFY(Player_GetTime(page.m_player->getPlayObject()) > 2000000);

    QVERIFY(ScreenShot::save(host, "history_page.png"));
}

QTEST_MAIN(tst_HistoryPageShot)
#include "tst_HistoryPageShot.moc"
