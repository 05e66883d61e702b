#include "capture/widgets/QAddAndDragFileWgt.h"
#include "capture/widgets/QAppListDialog.h"
#include "capture/widgets/QPlayDlg.h"
#include "capture/widgets/QPlayerAreaWgt.h"
#include "codec/MediaFixture.h"
#include "media/player/QBasePlayWidget.h"
#include "widgets/views/QRNTableView.h"

#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

// Pictures of the capture widgets on a real X display, for a person to look at.
class tst_CaptureWidgetShots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("screenshots need an X display");
        QVERIFY(QDir().mkpath(QStringLiteral(SHOT_DIR)));
        qputenv("PULSE_SERVER", "unix:" + m_files.path("no-server-here").toUtf8());
    }

    void popupWithThreeTargets()
    {
        QTemporaryDir dir;
        QAppListDialog popup;
        for (const char* name : {"Music Player", "Web Browser", "A Very Long Application Name For Calls"}) {
            const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".app"));
            QVERIFY(QDir().mkpath(path));
            QAppItem item;
            item.setAppFilePath(path);
            item.setAppName(QString::fromLatin1(name));
            QVERIFY(popup.addAppItem(item, false));
        }
        popup.setListLocation(dir.filePath(QStringLiteral("Web Browser.app")));
        popup.move(100, 100);
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        QWidget* viewport = popup.tableView()->viewport();
        QTest::mouseMove(viewport, QPoint(60, 35 * 2 + 17));
        QTRY_VERIFY(shoot(popup, "popup_three_targets.png"));
    }

    void addArea()
    {
        QAddAndDragFileWgt area;
        area.resize(800, 460);
        area.move(50, 50);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QTRY_VERIFY(shoot(area, "add_area.png"));
    }

    void playDialogWhilePlaying()
    {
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
        QTRY_VERIFY(Player_GetTime(player->getPlayObject()) > 1000000);
        QVERIFY(shoot(dlg, "play_dialog_playing.png"));
    }

private:
    // The window as the X server shows it.
    static bool shoot(QWidget& window, const char* name)
    {
        QApplication::processEvents();
        const QRect frame = window.frameGeometry();
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(), frame.width(),
                                                                         frame.height());
        return !shot.isNull() && shot.save(QStringLiteral(SHOT_DIR "/") + QLatin1String(name));
    }

    MediaFixture m_files;
};

QTEST_MAIN(tst_CaptureWidgetShots)
#include "tst_CaptureWidgetShots.moc"
