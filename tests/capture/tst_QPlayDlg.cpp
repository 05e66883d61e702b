/*
 * Tests for the playback dialog and its parts. They cover the pixel layout of dialog, player area
 * and control bar, title elision, and playing and pausing with codec time advancing. They also
 * check that the time label and progress slider agree during and after playback, that a corrupt
 * file is refused, and that next and previous are relayed. The volume popup and the progress
 * indicator dialog get their own cases. initTestCase generates a 3-second MP3 tone once into a
 * fixture directory, and points the sound server at a socket path that does not exist.
 */
#include "capture/widgets/QACPlayerCtrlWgt.h"
#include "capture/widgets/QPlayDlg.h"
#include "capture/widgets/QPlayerAreaWgt.h"
#include "capture/widgets/QProIndicatorDlg.h"
#include "codec/MediaFixture.h"
#include "frame/player/QDownWgt.h"
#include "media/player/QBasePlayWidget.h"
#include "widgets/controls/QProgressIndicator.h"
#include "widgets/controls/QRNBaseSlider.h"
#include "widgets/windows/QRNWidget.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Every top-level widget is scanned, because an indicator dialog may be shown on its own rather
// than inside the player area; only a visible one counts.
bool anyIndicatorShown()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QProIndicatorDlg*>(w) && w->isVisible())
            return true;
    }
    return false;
}

} // namespace

class tst_QPlayDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // No sound server: the player keeps time by the wall clock, a null audio output.
        qputenv("PULSE_SERVER", "unix:" + m_files.path("no-server-here").toUtf8());
        QVERIFY(m_files.isValid());
        // The arguments describe a 3-second 440 Hz sine encoded with libmp3lame; an empty path
        // means the file could not be made.
        m_mp3 = m_files.make("tone.mp3", {"-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-c:a",
                                          "libmp3lame"});
        QVERIFY(!m_mp3.isEmpty());
    }

    void layout()
    {
        QPlayDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // 618 = 9 + 600 + 9 and 198 = 31 + 158 + 9: the player area sits 9 pixels from the left,
        // right and bottom edges and 31 from the top.
        QCOMPARE(dlg.size(), QSize(618, 198));
        QCOMPARE(dlg.playerArea()->geometry(), QRect(9, 31, 600, 158));
        QPlayerAreaWgt* area = dlg.playerArea();
        // The player takes the top 110 pixels and the 48-pixel control bar the rest: 110 + 48 =
        // 158.
        QCOMPARE(area->player()->geometry(), QRect(0, 0, 600, 110));
        QCOMPARE(area->playCtrl()->geometry(), QRect(0, 110, 600, 48));
        QACPlayerCtrlWgt* bar = area->playCtrl();
        QWidget* volume = bar->volumeButton();
        // The volume button ends 20 pixels from the bar's right edge and the time label sits 16
        // pixels to its left. The slider fills the span from the next button to the time label
        // with 16-pixel gaps, where geometry().right() + 1 is the first pixel past a widget.
        QCOMPARE(volume->x(), 600 - volume->width() - 20);
        QCOMPARE(bar->timeLabel()->x() + bar->timeLabel()->width() + 16, volume->x());
        QCOMPARE(bar->seekSlider()->x(), bar->nextButton()->geometry().right() + 1 + 16);
        QCOMPARE(bar->seekSlider()->geometry().right() + 1 + 16, bar->timeLabel()->x());
        QCOMPARE(bar->seekSlider()->height(), 28);
    }

    void titleElidedAtHalfWidth()
    {
        QPlayDlg dlg;
        const QString longTitle = QString(200, QLatin1Char('w')) + QStringLiteral("End");
        dlg.setDlgTitle(longTitle);
        const QString shown = dlg.getDlgTitle();
        // U+2026, the ellipsis, marks where the title was cut.
        QVERIFY(shown.endsWith(QChar(0x2026)));
        // The elided title must fit half the 618-pixel dialog width, 309 pixels, in the dialog's
        // font.
        QVERIFY(QFontMetrics(dlg.font()).horizontalAdvance(shown) <= 618 / 2);
        dlg.setDlgTitle(QStringLiteral("Short"));
        QCOMPARE(dlg.getDlgTitle(), QStringLiteral("Short"));
    }

    void playsPausesAndKeys()
    {
        QPlayDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(dlg.Play(m_mp3));
        QBasePlayWidget* player = dlg.playerArea()->player();
        QTRY_VERIFY(player->isPlaying());
        CodecPlayer codec = player->getPlayObject();
        QVERIFY(codec);
        // Two codec time readings that grow show that playback advances even without an audio
        // output.
        QTRY_VERIFY(Player_GetTime(codec) > 0);
        const int64_t early = Player_GetTime(codec);
        QTRY_VERIFY(Player_GetTime(codec) > early);

        // OnShortPlay toggles: the first call pauses, the second resumes.
        dlg.OnShortPlay();
        QVERIFY(!player->isPlaying());
        dlg.OnShortPlay();
        QVERIFY(player->isPlaying());

        // Return and Enter leave the dialog open; only Escape hides it.
        QTest::keyClick(&dlg, Qt::Key_Return);
        QTest::keyClick(&dlg, Qt::Key_Enter);
        QVERIFY(dlg.isVisible());
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
    }

    // The time label counts the seconds played and agrees with the progress slider at every step;
    // at the end the bar rewinds to the start.
    void timeLabelFollowsPlayback()
    {
        QPlayDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(dlg.Play(m_mp3));
        QBasePlayWidget* player = dlg.playerArea()->player();
        QACPlayerCtrlWgt* bar = dlg.playerArea()->playCtrl();
        auto* label = qobject_cast<QLabel*>(bar->timeLabel());
        auto* slider = qobject_cast<QRNBaseSlider*>(bar->seekSlider());
        QVERIFY(label && slider);
        // playDuration is in microseconds; the 3-second tone must measure between 2.9 and 3.2
        // seconds.
        const double seconds = player->playDuration() / 1e6;
        QVERIFY(seconds > 2.9 && seconds < 3.2);
        for (int second : {1, 2}) {
            const QString shown = QStringLiteral("00:00:0%1 / 00:00:03").arg(second);
            QTRY_COMPARE_WITH_TIMEOUT(label->text(), shown, 10000);
            // Label and slider come from one tick of the player: the slider lies within that second.
            const double played = slider->value() / 100.0 * seconds;
            QVERIFY2(played >= second - 0.01 && played < second + 1,
                     qPrintable(QStringLiteral("%1 s on the slider under %2").arg(played).arg(shown)));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!player->isPlaying(), 10000);
        QTRY_COMPARE(label->text(), QStringLiteral("00:00:00 / 00:00:03"));
        // After the end the slider is back at 0 along with the label.
        QCOMPARE(slider->value(), 0.0);
    }

    void corruptFileStartsNothing()
    {
        const QString bad = m_files.path("bad.mp3");
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 4096 copies of one byte value make the file.
        file.write(QByteArray(4096, '\x5a'));
        file.close();
        QPlayDlg dlg;
        dlg.show();
        QVERIFY(!dlg.Play(bad));
        QVERIFY(!dlg.playerArea()->player()->isPlaying());
        // A failed open must leave no progress indicator, neither in the player area nor as a
        // visible top-level dialog.
        QVERIFY(!dlg.playerArea()->indicator());
        QVERIFY(!anyIndicatorShown());
    }

    void relaysNextAndPrevious()
    {
        QPlayDlg dlg;
        QSignalSpy next(&dlg, &QPlayDlg::emitBtnNextClicked);
        QSignalSpy previous(&dlg, &QPlayDlg::emitBtnPreClicked);
        // Emitting the control bar's signals directly checks that the dialog forwards each one
        // exactly once.
        emit dlg.playerArea()->playCtrl()->emitBtnNextClicked();
        emit dlg.playerArea()->playCtrl()->emitBtnPreClicked();
        QCOMPARE(next.count(), 1);
        QCOMPARE(previous.count(), 1);
    }

    void volumePopupAboveTheButton()
    {
        QPlayDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QACPlayerCtrlWgt* bar = dlg.playerArea()->playCtrl();
        bar->onBtnVolume();
        QDownWgt* popup = bar->volumeDlg();
        QVERIFY(popup && popup->isPopupDlg());
        QCOMPARE(popup->size(), QSize(42, 96));
        const QRect button = bar->volumeButton()->geometry();
        // The popup is centered horizontally on the button and ends 1 pixel above its top: left +
        // (width - 42) / 2 and top - 96 - 1, mapped to screen coordinates.
        const QPoint expected
            = bar->mapToGlobal(QPoint(button.left() + (button.width() - 42) / 2, button.top() - 96 - 1));
        QCOMPARE(popup->pos(), expected);
        const QList<QWidget*> inside = popup->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        // One direct child of the popup must sit at (16, 14) with size 10 x 72.
        QVERIFY(std::any_of(inside.begin(), inside.end(),
                            [](QWidget* w) { return w->geometry() == QRect(16, 14, 10, 72); }));
        // onBtnVolume toggles the popup: the second call hides it and the third shows it again.
        bar->onBtnVolume();
        QVERIFY(!popup->isPopupDlg());
        bar->onBtnVolume();
        QVERIFY(bar->volumeDlg()->isPopupDlg());
    }

    void indicatorIgnoresKeysAndSignalsOnce()
    {
        QProIndicatorDlg indicator;
        QCOMPARE(indicator.size(), QSize(167, 134));
        QCOMPARE(indicator.indicator()->size(), QSize(50, 50));
        QSignalSpy shown(&indicator, &QProIndicatorDlg::emitShowDlg);
        indicator.show();
        // wait() returns once the show signal has arrived.
        QVERIFY(shown.wait());
        // 134 / 2 - 35 = 32 puts the 50-pixel indicator 35 pixels above the vertical middle; the
        // label starts 20 pixels below the indicator's last row.
        QCOMPARE(indicator.indicator()->y(), 134 / 2 - 35);
        QCOMPARE(indicator.label()->y(), indicator.indicator()->geometry().bottom() + 20);
        QTest::keyClick(&indicator, Qt::Key_Escape);
        QTest::keyClick(&indicator, Qt::Key_Return);
        // Neither Escape nor Return closes the indicator, and showing it emitted the signal only
        // once.
        QVERIFY(indicator.isVisible());
        QCOMPARE(shown.count(), 1);
    }

private:
    // Holds the temporary directory for the generated tone and the written corrupt file.
    MediaFixture m_files;
    QString m_mp3;
};

QTEST_MAIN(tst_QPlayDlg)
#include "tst_QPlayDlg.moc"
