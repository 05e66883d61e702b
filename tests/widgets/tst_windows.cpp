/*
 * Drives the program's frameless windows with synthetic mouse and hover events and checks what
 * they do: resize grips and cursors, moving by the top strip, pull-back after a low drop,
 * screen-limited resizing, maximising, nine-cell backgrounds, title elision, centring and close
 * animations. The helpers in the anonymous namespace build each event with a global position
 * derived from the window's own mapping and deliver it synchronously, so every check runs after
 * the window has handled the event. Each test builds its windows on the stack and makes them
 * frameless first, so a window's geometry is exactly its drawn area. Data-driven tests pair a
 * _data table with QFETCH rows, and the OpenGL test restores the one program-wide attribute it
 * changes.
 */
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/windows/QDialogColseAnimation.h"
#include "widgets/windows/QRNDialog.h"
#include "widgets/windows/QRNMainWindow.h"
#include "widgets/windows/QRNWidget.h"
#include "widgets/windows/QRNWindowSurface.h"

#include "widgets/StripImages.h"

#include <QApplication>
#include <QFile>
#include <QOpenGLWidget>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

using StripImages::near;

namespace {
// Builds a mouse event at a point local to the window, with the matching global position, and
// sends it directly, so the window's handler has run before the call returns.
void sendMouse(QWidget& window, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(local), QPointF(window.mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&window, &event);
}

// A move with no button held, as plain hovering produces; grip detection and cursor choice run on
// it.
void hover(QWidget& window, QPoint local)
{
    sendMouse(window, QEvent::MouseMove, local, Qt::NoButton, Qt::NoButton);
}

// Presses at a local point, drags by delta in global coordinates and releases there.
void drag(QWidget& window, QPoint local, QPoint delta)
{
    // The end point is kept in global coordinates, and each event maps it back only when the event
    // is built, so the release is mapped after the window has handled the move and possibly moved.
    const QPoint start = window.mapToGlobal(local);
    sendMouse(window, QEvent::MouseButtonPress, local, Qt::LeftButton, Qt::LeftButton);
    const QPoint end = start + delta;
    // The move's own button is NoButton while the buttons held include LeftButton, as in a real
    // drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(window.mapFromGlobal(end)), QPointF(end), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(window.mapFromGlobal(end)), QPointF(end), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &release);
}

// The program's windows are all frameless: their frame is their geometry.
void frameless(QWidget& window)
{
    // Adds the flag to whatever flags the window already has rather than replacing them.
    window.setWindowFlags(window.windowFlags() | Qt::FramelessWindowHint);
}

QRect available()
{
    // The primary screen's area minus panels; placement and maximising are checked against it.
    return QGuiApplication::primaryScreen()->availableGeometry();
}
}

// Every slot builds its own windows, so nothing passes from one row to the next except the
// application attribute that the OpenGL test puts back.
class TestWindows : public QObject
{
    Q_OBJECT

private slots:
    // Grips lie just inside the 9-pixel margins, 4 pixels thick; corners win over edges.
    void gripZones_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("cursor");
        // Short aliases for the three stretch policies the rows use.
        const int all = QBaseDrawWidget::StretchAll, sides = QBaseDrawWidget::StretchLeftRight,
                  ends = QBaseDrawWidget::StretchTopBottomCorners;
        // With a 200 x 100 window and a 9-pixel margin, the rows put the left band at x 9 to 12,
        // the right at 187 to 190, the top at y 9 to 12 and the bottom at 87 to 90; a point in a
        // side band and an end band is a corner.
        QTest::newRow("top-left") << all << QPoint(10, 10) << 2 << int(Qt::SizeFDiagCursor);
        QTest::newRow("bottom-left") << all << QPoint(12, 90) << 8 << int(Qt::SizeBDiagCursor);
        QTest::newRow("left") << all << QPoint(9, 50) << 1 << int(Qt::SizeHorCursor);
        QTest::newRow("top-right") << all << QPoint(187, 12) << 4 << int(Qt::SizeBDiagCursor);
        QTest::newRow("bottom-right") << all << QPoint(190, 87) << 6 << int(Qt::SizeFDiagCursor);
        QTest::newRow("right") << all << QPoint(190, 50) << 5 << int(Qt::SizeHorCursor);
        QTest::newRow("top") << all << QPoint(100, 9) << 3 << int(Qt::SizeVerCursor);
        QTest::newRow("bottom") << all << QPoint(100, 90) << 7 << int(Qt::SizeVerCursor);
        QTest::newRow("inside the body") << all << QPoint(100, 50) << 0 << int(Qt::ArrowCursor);
        QTest::newRow("in the shadow margin") << all << QPoint(5, 50) << 0 << int(Qt::ArrowCursor);
        QTest::newRow("just inside the left band") << all << QPoint(13, 50) << 0 << int(Qt::ArrowCursor);
        // (10, 10) lies in both the left and the top band; under the left-right policy it gives no
        // grip at all rather than falling back to the left edge.
        QTest::newRow("sides only: corner is no grip") << sides << QPoint(10, 10) << 0 << int(Qt::ArrowCursor);
        QTest::newRow("sides only: left") << sides << QPoint(10, 50) << 1 << int(Qt::SizeHorCursor);
        QTest::newRow("ends only: left is no grip") << ends << QPoint(10, 50) << 0 << int(Qt::ArrowCursor);
        QTest::newRow("ends only: bottom") << ends << QPoint(100, 88) << 7 << int(Qt::SizeVerCursor);
    }

    void gripZones()
    {
        QFETCH(int, policy);
        QFETCH(QPoint, at);
        QFETCH(int, state);
        QFETCH(int, cursor);
        QRNDialog dialog;
        frameless(dialog);
        dialog.setTransparentW(9);
        dialog.setStretchPolicy(QBaseDrawWidget::enumStretchPolicy(policy));
        // The geometry is set before show, so the hovered local points fall in the 200 x 100 frame
        // the rows assume.
        dialog.setGeometry(100, 100, 200, 100);
        dialog.show();
        hover(dialog, at);
        // The state is compared as an int so the rows can hold plain numbers.
        QCOMPARE(int(dialog.cursorAndState()), state);
        QCOMPARE(int(dialog.cursor().shape()), cursor);
        // A dialog with this setup is expected to have turned hover events on for itself.
        QCOMPARE(dialog.testAttribute(Qt::WA_Hover), true);
    }

    // A dialog's window is made ready for OpenGL exactly when the dialog holds an OpenGL widget,
    // whatever the program makes its other windows; that default is left as it was. So is a
    // window made while a surface chosen outright lives.
    void openGLOnlyForWindowsThatHoldIt_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<bool>("holdsOpenGL");
        QTest::addColumn<bool>("rasterOnlyProgram");
        for (const bool dialog : {true, false}) {
            const char* how = dialog ? "dialog" : "window while the surface is chosen";
            QTest::addRow("plain %s", how) << dialog << false << false;
            QTest::addRow("plain %s, raster-only program", how) << dialog << false << true;
            QTest::addRow("video %s", how) << dialog << true << false;
            QTest::addRow("video %s, raster-only program", how) << dialog << true << true;
        }
    }

    void openGLOnlyForWindowsThatHoldIt()
    {
        QFETCH(bool, dialog);
        QFETCH(bool, holdsOpenGL);
        QFETCH(bool, rasterOnlyProgram);
        struct ProgramDefault
        {
            // The destructor puts the program default back even when a failing QCOMPARE returns
            // early, so later tests start with raster-only off.
            ~ProgramDefault() { QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, false); }
        } restore;
        QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, false);
        {
            // Probe: with the attribute off, a plain shown window should get RasterGLSurface; on
            // platforms where it does not, the difference under test cannot show and the row is
            // skipped.
            QWidget plain;
            plain.show();
            if (plain.windowHandle()->surfaceType() != QSurface::RasterGLSurface)
                QSKIP("this platform never makes a widget window for OpenGL");
        }
        // Only now is the program-wide choice for this row set.
        QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, rasterOnlyProgram);
        std::unique_ptr<QWidget> window;
        if (dialog) {
            window = std::make_unique<QRNDialog>();
            if (holdsOpenGL)
                new QOpenGLWidget(new QWidget(window.get()));
            window->show();
        } else {
            window = std::make_unique<QWidget>();
            // The surface object lives only until the end of this block, which covers show, where
            // the native window is created.
            const QRNWindowSurface surface(holdsOpenGL);
            window->show();
        }
        QCOMPARE(window->windowHandle()->surfaceType() == QSurface::RasterGLSurface, holdsOpenGL);
        // Neither the dialog nor the surface object may change the program-wide attribute.
        QCOMPARE(QCoreApplication::testAttribute(Qt::AA_ForceRasterWidgets), rasterOnlyProgram);
        // A window made afterwards follows the program default again: OpenGL-ready unless the
        // program is raster-only.
        QWidget later;
        later.show();
        QCOMPARE(later.windowHandle()->surfaceType() == QSurface::RasterGLSurface, !rasterOnlyProgram);
    }

    void hoverOverChildClearsGripCursor()
    {
        QRNDialog dialog;
        frameless(dialog);
        dialog.setGeometry(100, 100, 200, 100);
        auto* child = new QRNBaseButton(&dialog);
        child->setGeometry(4, 40, 40, 20);
        dialog.show();
        // (1, 20) is expected to be on this dialog's left grip, giving the horizontal resize
        // cursor.
        hover(dialog, QPoint(1, 20));
        QCOMPARE(dialog.cursor().shape(), Qt::SizeHorCursor);
        // The hover moves to (10, 50), inside the child button at x 4 to 43 and y 40 to 59, with
        // (1, 20) as the old position; over a child the grip cursor must go back to the arrow.
        QHoverEvent event(QEvent::HoverMove, QPointF(10, 50), QPointF(1, 20));
        QApplication::sendEvent(&dialog, &event);
        QCOMPARE(dialog.cursor().shape(), Qt::ArrowCursor);
    }

    void movesOnlyFromTopStrip_data()
    {
        QTest::addColumn<QPoint>("pressAt");
        QTest::addColumn<bool>("moves");
        // Boundary rows: y 39 is the last row of the 40-pixel move strip and y 40 the first row
        // outside it.
        QTest::newRow("inside the top 40 pixels") << QPoint(60, 39) << true;
        QTest::newRow("below the top strip") << QPoint(60, 40) << false;
    }

    void movesOnlyFromTopStrip()
    {
        QFETCH(QPoint, pressAt);
        QFETCH(bool, moves);
        QRNDialog dialog;
        frameless(dialog);
        dialog.setGeometry(100, 100, 200, 150);
        dialog.show();
        drag(dialog, pressAt, QPoint(30, 40));
        // Dragging by (30, 40) from (100, 100) gives (130, 140); a press outside the strip leaves
        // the dialog where it was.
        QCOMPARE(dialog.pos(), moves ? QPoint(130, 140) : QPoint(100, 100));
    }

    // Dropped with its top too low, a window keeps its move strip (or the correction) on screen.
    void releasePullsBack_data()
    {
        QTest::addColumn<int>("correction");
        QTest::addColumn<int>("kept");
        // -1 leaves the kept height to the move strip, 40 pixels; any other value is kept as
        // given.
        QTest::newRow("move strip height") << -1 << 40;
        QTest::newRow("own correction") << 10 << 10;
    }

    void releasePullsBack()
    {
        QFETCH(int, correction);
        QFETCH(int, kept);
        QRNDialog dialog;
        frameless(dialog);
        dialog.setMoveChangeCorrect(correction);
        dialog.setGeometry(100, 100, 200, 150);
        dialog.show();
        const int bottom = available().bottom();
        // The drag starts at local y 10 and goes down by bottom - 105, so the top, which starts at
        // 100, would land at bottom - 5; on release it is pulled back up to bottom - kept, for
        // example bottom - 40 with the move strip.
        drag(dialog, QPoint(50, 10), QPoint(0, bottom - 5 - 100));
        QCOMPARE(dialog.pos(), QPoint(100, bottom - kept));
    }

    void bottomRightGripStopsAtScreenLimits()
    {
        QRNDialog dialog;
        frameless(dialog);
        dialog.setMinimumSize(50, 50);
        dialog.setGeometry(0, 0, 200, 100);
        dialog.show();
        // The window sits at the origin, so local and global coordinates coincide; (198, 98) is 2
        // pixels inside the bottom-right corner.
        hover(dialog, QPoint(198, 98));
        QCOMPARE(dialog.cursorAndState(), QBaseDrawWidget::CurBottomRight);
        sendMouse(dialog, QEvent::MouseButtonPress, QPoint(198, 98), Qt::LeftButton, Qt::LeftButton);
        const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
        // Every move keeps the left button held, continuing the drag begun by the press above.
        auto moveTo = [&](QPoint global) {
            QMouseEvent move(QEvent::MouseMove, QPointF(dialog.mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&dialog, &move);
        };
        // Too wide for the screen: only the height follows.
        moveTo(QPoint(screenWidth + 50, 300));
        // The pointer stays 2 pixels inside the corner, so y 300 gives a height of 302, while a
        // width past the screen is refused and stays 200.
        QCOMPARE(dialog.geometry(), QRect(0, 0, 200, 302));
        // x2 - x1 must stay below the screen width - 4.
        moveTo(QPoint(screenWidth - 5, 300));
        // At x = screenWidth - 5 the width would be screenWidth - 3, so the new width is refused
        // and stays 200.
        QCOMPARE(dialog.width(), 200);
        moveTo(QPoint(screenWidth - 6, 300));
        // At x = screenWidth - 6 the width is screenWidth - 4, its right edge at screenWidth - 5,
        // which is accepted.
        QCOMPARE(dialog.width(), screenWidth - 4);
        // The grip is dragged while pressed; a window never shrinks below its minimum.
        moveTo(QPoint(40, 40));
        // (40, 40) would make the window 42 x 42, below the 50 x 50 minimum, so neither side
        // changes.
        QCOMPARE(dialog.width(), screenWidth - 4);
        QCOMPARE(dialog.height(), 302);
        // The release ends the grip drag before the dialog is destroyed.
        sendMouse(dialog, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::LeftButton, Qt::NoButton);
    }

    void doubleClickMaximisesOnlyWithFullPolicy_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<bool>("maximises");
        // Only the full-grip policy lets a double click in the top strip maximise.
        QTest::newRow("all grips") << int(QBaseDrawWidget::StretchAll) << true;
        QTest::newRow("sides only") << int(QBaseDrawWidget::StretchLeftRight) << false;
        QTest::newRow("ends only") << int(QBaseDrawWidget::StretchTopBottomCorners) << false;
    }

    void doubleClickMaximisesOnlyWithFullPolicy()
    {
        QFETCH(int, policy);
        QFETCH(bool, maximises);
        QRNDialog dialog;
        frameless(dialog);
        dialog.setTransparentW(9);
        dialog.setStretchPolicy(QBaseDrawWidget::enumStretchPolicy(policy));
        const QRect normal(100, 100, 200, 150);
        dialog.setGeometry(normal);
        dialog.show();
        // (50, 20) is inside the top move strip.
        sendMouse(dialog, QEvent::MouseButtonDblClick, QPoint(50, 20), Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(dialog.isMaxSize(), maximises);
        if (!maximises) {
            QCOMPARE(dialog.geometry(), normal);
            return;
        }
        // The visible body fills the available area; the shadow margins fall outside it.
        QCOMPARE(dialog.geometry(), available().adjusted(-9, -9, 9, 9));
        // Maximised windows neither move nor track grips.
        drag(dialog, QPoint(60, 20), QPoint(30, 30));
        QCOMPARE(dialog.geometry(), available().adjusted(-9, -9, 9, 9));
        // A second double click leaves the maximised state and brings back the geometry recorded
        // before it.
        sendMouse(dialog, QEvent::MouseButtonDblClick, QPoint(50, 20), Qt::LeftButton, Qt::LeftButton);
        QVERIFY(!dialog.isMaxSize());
        QCOMPARE(dialog.geometry(), normal);
    }

    void pagesNeverMoveOrMaximise()
    {
        QWidget top;
        top.resize(400, 300);
        // A page is a child of an ordinary window, not a window of its own.
        auto* page = new QRNWidget(&top);
        page->setGeometry(10, 10, 200, 150);
        top.show();
        // A page starts with no grips.
        QCOMPARE(page->stretchPolicy(), QBaseDrawWidget::StretchNone);
        // The press at y 10 is where a dialog's move strip would be; the page must not follow it.
        drag(*page, QPoint(20, 10), QPoint(50, 50));
        QCOMPARE(page->pos(), QPoint(10, 10));
        sendMouse(*page, QEvent::MouseButtonDblClick, QPoint(20, 10), Qt::LeftButton, Qt::LeftButton);
        QVERIFY(!page->isMaxSize());
        QCOMPARE(page->geometry(), QRect(10, 10, 200, 150));
    }

    void mainWindowMaximisesAndRestores()
    {
        QRNMainWindow window;
        frameless(window);
        window.setGeometry(50, 60, 300, 200);
        window.show();
        // OnBtnMax toggles: the first call maximises, the second restores the earlier geometry.
        window.OnBtnMax();
        QVERIFY(window.isMaxSize());
        // Unlike the dialog, the main window fills the available area exactly, with no shadow
        // margins outside it.
        QCOMPARE(window.geometry(), available());
        window.OnBtnMax();
        QCOMPARE(window.geometry(), QRect(50, 60, 300, 200));
    }

    void backgroundImageSetsSizePolicyAndCorners_data()
    {
        QTest::addColumn<bool>("fixedMinimum");
        QTest::newRow("fixed minimum") << true;
        QTest::newRow("free") << false;
    }

    void backgroundImageSetsSizePolicyAndCorners()
    {
        QFETCH(bool, fixedMinimum);
        QRNDialog dialog;
        frameless(dialog);
        // The 300 x 240 picture is expected to give a 150 x 120 dialog, half its size, with 50 x
        // 40 corner cells.
        dialog.setBackgroundImage(StripImages::strip(300, 240, {Qt::darkGray}), fixedMinimum);
        QCOMPARE(dialog.size(), QSize(150, 120));
        // Only with fixedMinimum does that size also become the minimum, all grips open and hover
        // turn on; the free row keeps no grips.
        QCOMPARE(dialog.minimumSize(), fixedMinimum ? QSize(150, 120) : QSize(0, 0));
        QCOMPARE(dialog.stretchPolicy(),
                 fixedMinimum ? QBaseDrawWidget::StretchAll : QBaseDrawWidget::StretchNone);
        QCOMPARE(dialog.testAttribute(Qt::WA_Hover), fixedMinimum);
        QCOMPARE(dialog.gridTopLeft().width, 50);
        QCOMPARE(dialog.gridTopLeft().height, 40);
    }

    // The nine cells: corners at their size, edges and centre stretched; a window smaller
    // than its corners shows corners only.
    void nineGridBackground_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("large") << QSize(200, 160);
        QTest::newRow("smaller than its corners") << QSize(30, 30);
    }

    void nineGridBackground()
    {
        QFETCH(QSize, size);
        const QColor corner(220, 30, 30), edge(30, 220, 30), centre(30, 30, 220);
        // A 120 x 120 picture in thirds: 40-pixel corners in one colour, a 40-pixel centre in
        // another and the edges in a third, so each cell is known by its colour.
        QImage image(120, 120, QImage::Format_ARGB32);
        image.fill(edge);
        QPainter painter(&image);
        painter.fillRect(40, 40, 40, 40, centre);
        for (int x : {0, 80})
            for (int y : {0, 80})
                painter.fillRect(x, y, 40, 40, corner);
        painter.end();
        QRNDialog dialog;
        frameless(dialog);
        dialog.setBackgroundImage(image, false);
        dialog.resize(size);
        // grab draws the dialog into a pixmap without it being shown.
        const QImage shot = dialog.grab().toImage();
        QVERIFY(near(shot.pixelColor(5, 5), corner));
        QVERIFY(near(shot.pixelColor(size.width() - 5, size.height() - 5), corner));
        // Wider than 60 pixels, the midpoints fall on the edge and centre cells; the 30 x 30 row
        // instead samples every third pixel and finds neither edge nor centre colour.
        if (size.width() > 60) {
            QVERIFY(near(shot.pixelColor(size.width() / 2, 5), edge));
            QVERIFY(near(shot.pixelColor(5, size.height() / 2), edge));
            QVERIFY(near(shot.pixelColor(size.width() / 2, size.height() / 2), centre));
        } else {
            for (int y = 0; y < size.height(); y += 3)
                for (int x = 0; x < size.width(); x += 3)
                    QVERIFY(!near(shot.pixelColor(x, y), edge, 60) && !near(shot.pixelColor(x, y), centre, 60));
        }
    }

    // A background named by its file is read when first drawn, and draws as the same picture
    // handed over directly; one replaced or gone before it is drawn is never needed.
    void backgroundFromFileDrawsWhenShown()
    {
        // The temporary directory and its files are removed when it goes out of scope.
        QTemporaryDir dir;
        QImage picture(120, 96, QImage::Format_ARGB32);
        picture.fill(QColor(30, 220, 30));
        QPainter painter(&picture);
        painter.fillRect(0, 0, 40, 32, QColor(220, 30, 30));
        painter.fillRect(40, 32, 40, 32, QColor(30, 30, 220));
        painter.end();
        const QString first = dir.filePath("first.png"), second = dir.filePath("second.png");
        QVERIFY(picture.save(first));
        // The second file holds the picture mirrored left to right, the same one handed over
        // directly below.
        QVERIFY(picture.mirrored(true, false).save(second));

        QRNDialog direct;
        frameless(direct);
        direct.setBackgroundImage(picture.mirrored(true, false), true);
        QRNDialog fromFile;
        frameless(fromFile);
        fromFile.setBackgroundImage(first, true);
        // The second name replaces the first before anything is drawn, so the first file can be
        // deleted without effect.
        fromFile.setBackgroundImage(second, true);
        QVERIFY(fromFile.hasBackgroundImage());
        QVERIFY(QFile::remove(first));
        // Size, minimum and corner cells already match before any drawing, so they must be known
        // as soon as the file is named.
        QCOMPARE(fromFile.size(), direct.size());
        QCOMPARE(fromFile.minimumSize(), direct.minimumSize());
        QCOMPARE(fromFile.gridTopLeft().width, direct.gridTopLeft().width);
        QCOMPARE(fromFile.gridTopLeft().height, direct.gridTopLeft().height);
        fromFile.resize(150, 110);
        direct.resize(150, 110);
        // Grabbing draws, which reads the second file; the result must equal, pixel for pixel, the
        // picture handed over directly.
        QCOMPARE(fromFile.grab().toImage(), direct.grab().toImage());

        // Gone before it was ever drawn: the window still draws, in its background colour.
        QRNDialog orphan;
        frameless(orphan);
        orphan.setBackgroundImage(second, false);
        QVERIFY(QFile::remove(second));
        // 60 x 48 is half the 120 x 96 picture, known although the file is gone.
        QCOMPARE(orphan.size(), QSize(60, 48));
        // The drawing still produces an image without its file.
        QVERIFY(!orphan.grab().isNull());
    }

    // A large background is read at the size it is drawn on this screen (ratio 1), a main
    // window's on a thread of its own while it is built: at the window's own size every pixel is
    // the stored picture's; larger, the corners still are.
    void largeBackgroundDrawsAsStored_data()
    {
        QTest::addColumn<bool>("mainWindow");
        QTest::addColumn<QSize>("size");
        QTest::newRow("dialog, own size") << false << QSize();
        QTest::newRow("dialog, larger") << false << QSize(1100, 700);
        QTest::newRow("main window, own size") << true << QSize();
    }

    void largeBackgroundDrawsAsStored()
    {
        QFETCH(bool, mainWindow);
        QFETCH(QSize, size);
        QImage picture(1836, 1220, QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixelColor(x, y, QColor((x * 37) % 256, (y * 53) % 256, (x * y) % 256,
                                                   (x + y) % 5 == 0 ? 0 : 255 - (x + 3 * y) % 100));
        QTemporaryDir dir;
        const QString path = dir.filePath("background.png");
        QVERIFY(picture.save(path));

        // Two windows of the same kind: index 0 reads the file itself, index 1 receives the
        // picture already loaded.
        std::unique_ptr<QWidget> windows[2];
        QBaseDrawWidget* drawn[2];
        for (int i = 0; i < 2; ++i) {
            if (mainWindow) {
                auto* window = new QRNMainWindow;
                windows[i].reset(window);
                drawn[i] = window;
            } else {
                auto* dialog = new QRNDialog;
                windows[i].reset(dialog);
                drawn[i] = dialog;
            }
            frameless(*windows[i]);
        }
        QWidget& fromFile = *windows[0];
        QWidget& stored = *windows[1];
        drawn[0]->setBackgroundImage(path, true);
        drawn[1]->setBackgroundImage(QImage(path), true);
        // 918 x 610 is half of 1836 x 1220.
        QCOMPARE(fromFile.size(), QSize(918, 610));
        QCOMPARE(fromFile.size(), stored.size());
        if (size.isValid()) {
            fromFile.resize(size);
            stored.resize(size);
        }
        const QImage shot = fromFile.grab().toImage(), expected = stored.grab().toImage();
        // At the windows' own size the whole grab must match.
        if (!size.isValid()) {
            QCOMPARE(shot, expected);
            return;
        }
        // At the larger size only the top-left and bottom-right corner cells must match.
        const QSize corner(drawn[0]->gridTopLeft().width, drawn[0]->gridTopLeft().height);
        for (const QRect& part : {QRect(QPoint(0, 0), corner),
                                  QRect(QPoint(size.width() - corner.width(), size.height() - corner.height()), corner)})
            QCOMPARE(shot.copy(part), expected.copy(part));
    }

    void titleElidedInItsStrip()
    {
        QRNDialog dialog;
        frameless(dialog);
        // A black background and white text make every near-white pixel part of the title.
        dialog.setBackgrounColor(Qt::black);
        dialog.setTransparentW(10);
        dialog.resize(120, 80);
        QPalette palette = dialog.palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        dialog.setPalette(palette);
        dialog.setDlgTitle(QStringLiteral("A very long window title that cannot fit"));
        const QImage shot = dialog.grab().toImage();
        QRect text;
        // Grows a rectangle over every near-white pixel into the title's bounding box.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (near(shot.pixelColor(x, y), Qt::white, 100))
                    text |= QRect(x, y, 1, 1);
        QVERIFY(!text.isNull());
        // The text must stay inside the 10-pixel margins, x 10 to 109 of the 120-pixel width, and
        // inside the 20-pixel strip at y 10 to 29, so the long title is shortened rather than
        // spilling.
        QVERIFY(text.left() >= 10 && text.right() < 110);
        QVERIFY(text.top() >= 10 && text.bottom() < 30);

        // An empty title must draw nothing along row 20, the middle of the title strip.
        dialog.setDlgTitle(QString());
        const QImage empty = dialog.grab().toImage();
        for (int x = 0; x < empty.width(); ++x)
            QVERIFY(!near(empty.pixelColor(x, 20), Qt::white, 100));
    }

    void centreCorrectedIntoAvailableArea()
    {
        QRNDialog parent;
        // The parent reaches past the left screen edge, starting at x -150; it is never shown,
        // only its geometry counts.
        parent.setGeometry(-150, 100, 200, 300);
        QDialog child;
        child.resize(300, 100);
        parent.CenterDlg(child);
        // Vertically the child is centred on the parent, 100 + (300 - 100) / 2 = 200; centring
        // across would put it at -150 + (200 - 300) / 2 = -200, so it is expected at
        // available().left() + 50 instead.
        QCOMPARE(child.pos(), QPoint(available().left() + 50, 100 + (300 - 100) / 2));
    }

    void closeAnimations()
    {
        QRNDialog folding;
        frameless(folding);
        // The odd height of 101 checks how the fold rounds.
        folding.setGeometry(100, 100, 200, 101);
        folding.show();
        QDialogColseAnimation::startCloseGeometryAnimation(folding);
        // QTRY_VERIFY keeps processing events until the animation has hidden the dialog.
        QTRY_VERIFY(!folding.isVisible());
        // The dialog folds into its middle line: y 100 + 101 / 2 = 150 with integer halving,
        // height 0.
        QCOMPARE(folding.geometry(), QRect(100, 150, 200, 0));

        QRNDialog fading;
        fading.show();
        QDialogColseAnimation::ColseTransparentAnimation(fading);
        // The fade is given up to 3 seconds to hide the dialog.
        QTRY_VERIFY_WITH_TIMEOUT(!fading.isVisible(), 3000);
    }
};

// Builds the application the widgets need and runs every private slot, each with all its data
// rows.
QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
