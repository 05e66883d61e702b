// The History page's play bar: its look and layout, the cover with rounded corners, cut titles,
// the volume popup with its percentage, and the end of real play turned into "next".
#include "codec/MediaFixture.h"
#include "frame/FrameFixture.h"

#include "frame/family/QXBUtil.h"
#include "frame/player/QDownWgt.h"
#include "history/QHistoryPlayCtrlWgt.h"
#include "media/player/QBasePlayWidget.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNBaseSlider.h"

#include <QCursor>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Opens up the bar's protected buttons, labels, sliders and volume popup so the tests can read
// their state and geometry directly; it adds no behaviour of its own.
class Bar : public QHistoryPlayCtrlWgt
{
public:
    using QHistoryPlayCtrlWgt::m_btnFullScreen;
    using QHistoryPlayCtrlWgt::m_btnNext;
    using QHistoryPlayCtrlWgt::m_btnPause;
    using QHistoryPlayCtrlWgt::m_btnPlay;
    using QHistoryPlayCtrlWgt::m_btnPrevious;
    using QHistoryPlayCtrlWgt::m_btnRestore;
    using QHistoryPlayCtrlWgt::m_btnVolume;
    using QHistoryPlayCtrlWgt::m_lblArtist;
    using QHistoryPlayCtrlWgt::m_lblTime;
    using QHistoryPlayCtrlWgt::m_lblTitle;
    using QHistoryPlayCtrlWgt::m_lblVolume;
    using QHistoryPlayCtrlWgt::m_seekSlider;
    using QHistoryPlayCtrlWgt::m_volumeDlg;
    using QHistoryPlayCtrlWgt::m_volumeSlider;
};

// Loads a picture from the project's resource folder and marks it with device pixel ratio 2, the
// form in which the tests compare it with the images the buttons and the cover slot hold.
QImage strip(const QString& path)
{
    QImage picture(QXBUtil::XBResourcePath() + path);
    picture.setDevicePixelRatio(2);
    return picture;
}

} // namespace

class tst_QHistoryPlayCtrlWgt : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void startsEmptyWithHistoryLook();
    void layout();
    void cover_data();
    void cover();
    void cornerMask();
    void titleIsCut();
    void volumePopupShowsPercent();
    void endOfPlayAsksForNext();

private:
    MediaFixture m_files;
};

void tst_QHistoryPlayCtrlWgt::initTestCase()
{
    FrameFixture::setUpProject();
    QVERIFY(m_files.isValid());
    // Fails early when the resource folder is not reachable, since the button and cover checks
    // below compare against pictures from it.
    QVERIFY(!strip("/image/ViewControl/def_cover_audio.png").isNull());
}

void tst_QHistoryPlayCtrlWgt::startsEmptyWithHistoryLook()
{
    Bar bar;
    QVERIFY(!bar.m_btnPlay->isEnabled());
    QVERIFY(bar.m_btnFullScreen->isHidden() && bar.m_btnRestore->isHidden());
    QVERIFY(bar.m_lblTitle->text().isEmpty() && bar.m_lblArtist->text().isEmpty());
    // The Pause button holds the History play picture and the Play button the pause picture,
    // crossed as the checks expect.
    QCOMPARE(*bar.m_btnPause->getButtonImage(), strip("/image/History/btn_play.png"));
    QCOMPARE(*bar.m_btnPlay->getButtonImage(), strip("/image/History/btn_pause.png"));
    // Play stays disabled until the caller enables it.
    bar.setPlayBtnEnable(true);
    QVERIFY(bar.m_btnPlay->isEnabled());
}

void tst_QHistoryPlayCtrlWgt::layout()
{
    Bar bar;
    bar.resize(800, 60);
    bar.setPlayInfo(QString(), "Title", "Artist");
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // Top of a control centred on the 60-pixel bar and moved 3 pixels down: a 40-pixel button
    // gives 30 - 20 + 3 = 13.
    const auto top = [](QWidget* w) { return 30 - w->height() / 2 + 3; };
    const int h = bar.m_seekSlider->height();
    // The seek slider spans the whole width with its centre on y 4, so a slider taller than 8
    // pixels reaches above the bar's top edge.
    QCOMPARE(bar.m_seekSlider->geometry(), QRect(0, 4 - h / 2, 800, h));
    QCOMPARE(bar.m_btnPlay->pos(), QPoint(400 - bar.m_btnPlay->width() / 2, top(bar.m_btnPlay)));
    QCOMPARE(bar.m_btnPause->pos(), bar.m_btnPlay->pos());
    // On an 800-pixel bar Previous ends 45 pixels left of the centre, at 355, and Next starts 44
    // pixels right of it, at 444.
    QCOMPARE(bar.m_btnPrevious->geometry().right(), 400 - 45);
    QCOMPARE(bar.m_btnNext->pos(), QPoint(444, top(bar.m_btnNext)));
    // The volume button keeps 19 pixels from the right edge, and the time label ends 21 pixels
    // before the button.
    QCOMPARE(bar.m_btnVolume->geometry().right(), 800 - 19);
    QCOMPARE(bar.m_lblTime->geometry().right(), bar.m_btnVolume->x() - 21);
    QCOMPARE(bar.m_lblTitle->x(), 67);
    QCOMPARE(bar.m_lblTitle->geometry().bottom(), 31);
    QCOMPARE(bar.m_lblArtist->pos(), QPoint(67, 35));
    // The volume slider fills the popup's width from y 18 down to 28 pixels above its bottom,
    // where the percentage label sits.
    QCOMPARE(bar.m_volumeSlider->geometry(),
             QRect(QPoint(0, 18), QPoint(bar.m_volumeDlg->width() - 1, bar.m_volumeDlg->height() - 28)));
}

void tst_QHistoryPlayCtrlWgt::cover_data()
{
    QTest::addColumn<QString>("cover");
    // "readable" is written by the test itself, "missing" names a file that is never created, and
    // "none" passes an empty path.
    QTest::newRow("readable") << "red.png";
    QTest::newRow("missing") << "missing.png";
    QTest::newRow("none") << "";
}

// A 60-pixel bar draws the cover at x 14 to 53, y 13 to 52; an unreadable or absent cover
// draws the default one in the same place.
void tst_QHistoryPlayCtrlWgt::cover()
{
    QFETCH(QString, cover);
    // A 120 by 90 picture, so squeezing it into the 40 by 40 slot also changes its shape.
    QImage red(120, 90, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(m_files.path("red.png")));

    Bar bar;
    bar.resize(400, 60);
    bar.setPlayInfo(cover.isEmpty() ? QString() : m_files.path(cover), QString(), QString());
    const QImage shot = bar.grab().toImage();
    QImage expected = cover == "red.png" ? red : strip("/image/ViewControl/def_cover_audio.png");
    // Pixel (20, 20) of the expected picture scaled to 40 by 40 stands for the middle of the
    // cover.
    const QColor inside = expected.scaled(40, 40).pixelColor(20, 20);
    QCOMPARE(shot.pixelColor(33, 32), inside);
    // Column 0 of the scaled picture lands at x 14 and row 0 at y 13, the first pixels of the
    // slot.
    QCOMPARE(shot.pixelColor(14, 32), expected.scaled(40, 40).pixelColor(0, 20));
    QCOMPARE(shot.pixelColor(33, 13), expected.scaled(40, 40).pixelColor(20, 0));
    // The bottom-right pixel takes the same colour as the corner mask's corners, so no cover shows
    // there.
    QCOMPARE(shot.pixelColor(53, 52), QColor(36, 38, 48)); // a rounded-off corner
    // The pixels just left of and just below the slot show something other than the cover's
    // middle.
    QVERIFY(shot.pixelColor(13, 32) != inside);
    QVERIFY(shot.pixelColor(33, 53) != inside);
}

void tst_QHistoryPlayCtrlWgt::cornerMask()
{
    // Static, so it needs no bar: 80 by 80, twice the 40-pixel slot, opaque at its corners and
    // transparent in the middle and at the centre of its top edge.
    const QImage mask = QHistoryPlayCtrlWgt::createMaskImg();
    QCOMPARE(mask.size(), QSize(80, 80));
    QCOMPARE(mask.pixelColor(0, 0), QColor(36, 38, 48));
    QCOMPARE(mask.pixelColor(79, 79), QColor(36, 38, 48));
    QCOMPARE(mask.pixelColor(40, 0).alpha(), 0);
    QCOMPARE(mask.pixelColor(40, 40).alpha(), 0);
}

void tst_QHistoryPlayCtrlWgt::titleIsCut()
{
    Bar bar;
    bar.resize(800, 60);
    const QString longTitle(200, QLatin1Char('W'));
    bar.setPlayInfo(QString(), longTitle, "Artist");
    // Ends in the ellipsis character, the sign that the title was cut.
    QVERIFY(bar.m_lblTitle->text().endsWith(QChar(0x2026)));
    // 200 wide letters on an 800-pixel bar must fit in 800 / 2 - 160 = 240 pixels.
    QVERIFY(bar.m_lblTitle->width() <= 800 / 2 - 160);
    // The tooltip keeps the whole title; the short artist is not cut, has no tooltip and keeps its
    // natural size.
    QCOMPARE(bar.m_lblTitle->toolTip(), longTitle);
    QCOMPARE(bar.m_lblArtist->text(), QString("Artist"));
    QVERIFY(bar.m_lblArtist->toolTip().isEmpty());
    QCOMPARE(bar.m_lblArtist->size(), bar.m_lblArtist->sizeHint());
}

void tst_QHistoryPlayCtrlWgt::volumePopupShowsPercent()
{
    Bar bar;
    bar.resize(800, 60);
    bar.show();
    // Waits for activation rather than exposure, since the popup is later closed by activating
    // this window again.
    QVERIFY(QTest::qWaitForWindowActive(&bar));
    // Set before opening, so the label reads "50%" as soon as the popup shows.
    bar.setPlayVolumeSlider(50);
    QTest::mouseClick(bar.m_btnVolume, Qt::LeftButton);
    QDownWgt* popup = bar.m_volumeDlg;
    QVERIFY(popup->isVisible() && popup->isPopupDlg());
    QVERIFY(popup->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(bar.m_lblVolume->parentWidget(), popup);
    QCOMPARE(bar.m_lblVolume->text(), QString("50%"));
    // The label is centred across the popup, 26 pixels above its bottom.
    QCOMPARE(bar.m_lblVolume->pos(), QPoint(popup->width() / 2 - bar.m_lblVolume->width() / 2, popup->height() - 26));

    QSignalSpy volumes(&bar, &QBasePlayControl::emitVolumeChange);
    // A slider value of 0.257 shows "25%", cut rather than rounded, while the signal carries 51.
    emit bar.m_volumeSlider->sendProgressValue(0.257);
    QCOMPARE(bar.m_lblVolume->text(), QString("25%"));
    QCOMPARE(volumes.at(0).at(0).toUInt(), 51u);

    // A click on the Volume button while open closes it; the next one opens it again.
    QCursor::setPos(bar.m_btnVolume->mapToGlobal(bar.m_btnVolume->rect().center()));
    // With the cursor on the Volume button, activating the bar closes the popup; the click that
    // follows, landing on the button, leaves it closed, and only the next click opens it again.
    bar.activateWindow();
    QTRY_VERIFY(popup->isHidden());
    QTest::mouseClick(bar.m_btnVolume, Qt::LeftButton);
    QVERIFY(popup->isHidden() && !popup->isPopupDlg());
    QTest::mouseClick(bar.m_btnVolume, Qt::LeftButton);
    QVERIFY(bar.m_volumeDlg->isVisible());
    // The percentage label still belongs to the popup after it reopens.
    QCOMPARE(bar.m_lblVolume->parentWidget(), bar.m_volumeDlg);
}

void tst_QHistoryPlayCtrlWgt::endOfPlayAsksForNext()
{
    // A half-second tone, so its end comes quickly.
    const QString tone = m_files.tone("short.wav", 0.5);
    QVERIFY(!tone.isEmpty());
    // No sound server: the player keeps time by the wall clock.
    qputenv("PULSE_SERVER", "unix:" + m_files.path("no-server-here").toUtf8());
    QBasePlayWidget view(nullptr, true);
    Bar bar;
    // Joins bar and player; without it the Play click would reach no player.
    view.setPlayControlWgt(&bar);
    QVERIFY(view.setPlayFile(tone, 0, 0, nullptr));
    bar.setPlayBtnEnable(true);
    QSignalSpy next(&bar, &QXBPlayerCtrlWgt::emitBtnNextClicked);
    QTest::mouseClick(bar.m_btnPlay, Qt::LeftButton);
    QTRY_VERIFY(bar.m_btnPause->isEnabled());
    // The end of the tone must raise Next within 10 seconds, and just once.
    QVERIFY(next.wait(10000));
    QCOMPARE(next.count(), 1);
    // Removed so the unreachable server does not reach later tests in this process.
    qunsetenv("PULSE_SERVER");
}

QTEST_MAIN(tst_QHistoryPlayCtrlWgt)
#include "tst_QHistoryPlayCtrlWgt.moc"
