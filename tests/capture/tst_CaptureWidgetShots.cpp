/*
 * Each test builds one capture widget, shows it, waits for its window to be exposed and saves it
 * with ScreenShot. Before its picture, the play dialog plays a short MP3 made by m_files and waits
 * until its time label reads one second. No picture is compared, so a test fails only if a widget
 * cannot be set up or saved.
 */
#include "common/ScreenShot.h"

#include "capture/widgets/QAddAndDragFileWgt.h"
#include "capture/widgets/QAppListDialog.h"
#include "capture/widgets/QACPlayerCtrlWgt.h"
#include "capture/widgets/QPlayDlg.h"
#include "capture/widgets/QPlayerAreaWgt.h"
#include "codec/MediaFixture.h"
#include "media/player/QBasePlayWidget.h"
#include "widgets/views/QRNTableView.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

// Pictures of the capture widgets on a real X display, for a person to look at.
class tst_CaptureWidgetShots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!ScreenShot::available())
            QSKIP("screenshots need an X display");
        // PULSE_SERVER points at a path in m_files' folder where no sound server listens.
        qputenv("PULSE_SERVER", "unix:" + m_files.path("no-server-here").toUtf8());
    }

    void popupWithThreeTargets()
    {
        QTemporaryDir dir;
        QAppListDialog popup;
        for (const char* name : {"Music Player", "Web Browser", "A Very Long Application Name For Calls"}) {
            const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".app"));
            // Each item gets a real .app folder on disk under the temporary directory.
            QVERIFY(QDir().mkpath(path));
            QAppItem item;
            item.setAppFilePath(path);
            item.setAppName(QString::fromLatin1(name));
            QVERIFY(popup.addAppItem(item, false));
        }
        // "Web Browser", the second of the three, is set as the list location.
        popup.setListLocation(dir.filePath(QStringLiteral("Web Browser.app")));
        popup.move(100, 100);
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        QWidget* viewport = popup.tableView()->viewport();
        // The pointer is moved to (60, 87) inside the table's viewport before the shot.
        QTest::mouseMove(viewport, QPoint(60, 35 * 2 + 17));
        // QTRY_VERIFY retries the save until it succeeds or times out.
        QTRY_VERIFY(ScreenShot::save(popup, "popup_three_targets.png"));
    }

    void addArea()
    {
        QAddAndDragFileWgt area;
        area.resize(800, 460);
        area.move(50, 50);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QTRY_VERIFY(ScreenShot::save(area, "add_area.png"));
    }

    void playDialogWhilePlaying()
    {
        // The arguments describe a 3-second 440 Hz sine encoded as MP3; an empty path means it
        // could not be made.
        const QString mp3 = m_files.make("tone.mp3", {"-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-c:a",
                                                      "libmp3lame"});
        QVERIFY(!mp3.isEmpty());
        QPlayDlg dlg;
        dlg.setDlgTitle(QStringLiteral("Music Player 2026-12-13 04-30-00"));
        dlg.move(100, 100);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(dlg.Play(mp3));
        QBasePlayWidget* player = dlg.playerArea()->player();
        QTRY_VERIFY(player->isPlaying());
        // The bar shows the player's time at its next tick: wait for what the picture is to show.
        auto* label = qobject_cast<QLabel*>(dlg.playerArea()->playCtrl()->timeLabel());
        QVERIFY(label);
        QTRY_COMPARE(label->text(), QStringLiteral("00:00:01 / 00:00:03"));
        // The picture is taken once, right after the label shows second 1 of 3.
        QVERIFY(ScreenShot::save(dlg, "play_dialog_playing.png"));
    }

private:
    MediaFixture m_files;
};

QTEST_MAIN(tst_CaptureWidgetShots)
#include "tst_CaptureWidgetShots.moc"
