/*
 * Tests for QRNGOGestureManager, which turns mouse, key and focus events on a canvas into edits of
 * the selected item's QRNGOGestureSetting and reports them through signals. The Editor helper logs
 * every signal. It also answers the manager's request for the visible items with one item, so a
 * test can press, move and release in order and then read the last setting sent out. The tests
 * cover cursor choice by handle and angle, resizing, flipping and rotating by handles, and
 * painting. They also cover magnetic snapping to frame lines and other items, the order of signals
 * in a gesture, key nudges and tracking of the Control key. One test compares the static crossing
 * search with an external shapely script.
 */
#include "workbench/transform/QRNGOGestureManager.h"

#include "foundation/paths/QRNProjectPath.h"
#include "workbench/transform/ShapelyOracle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

// Lets both enums serve as QTest data columns.
Q_DECLARE_METATYPE(QRNGOMoveState)
Q_DECLARE_METATYPE(Qt::CursorShape)

namespace {

// Its address marks the test item as a real, non-null item.
int owner;
// A canvas of 800 x 500 with an item of 200 x 100 pixels at (200, 150).
const QSize Canvas(800, 500);

// 0.25 * 800 = 200, 0.3 * 500 = 150, 0.25 * 800 = 200 wide, 0.2 * 500 = 100 high, so the centre is
// (300, 200).
QRNGOGestureData item()
{
    QRNGOGestureSetting s;
    s.itemData = &owner;
    s.x = 0.25;
    s.y = 0.3;
    s.width = 0.25;
    s.height = 0.2;
    return QRNGOGestureData(s, Canvas);
}

// A manager whose owner hands it the one item whenever a press asks for the visible items,
// recording the signals in the order they come.
struct Editor {
    QRNGOGestureManager manager;
    // Handed to the manager at each press, so a test that changes it before pressing works on the
    // changed item.
    QRNGOGestureData data = item();
    QStringList signalLog;

    Editor()
    {
        // Delivers the item during the press, which is when the manager asks for it.
        QObject::connect(&manager, &QRNGOGestureManager::emitMousePressGetGestureDatas, [this] {
            signalLog << "request";
            manager.setGestureDatas({data});
        });
        QObject::connect(&manager, &QRNGOGestureManager::emitGestureOperateStart, [this] { signalLog << "start"; });
        QObject::connect(&manager, &QRNGOGestureManager::emitGestureOperateEnd, [this] { signalLog << "end"; });
        QObject::connect(&manager, &QRNGOGestureManager::emitCurrentGestureDataChange,
                         [this](const QRNGOGestureSetting &s) { signalLog << (s.itemData ? "selected" : "selected none"); });
        QObject::connect(&manager, &QRNGOGestureManager::emitUpdatePaint, [this] { signalLog << "paint"; });
        QObject::connect(&manager, &QRNGOGestureManager::emitUpdateGestureData, [this](const QRNGOGestureSetting &s) {
            signalLog << "changed";
            // Tests read the geometry of the most recent change from last.
            last = s;
        });
    }

    // A whole gesture: press, then a single move straight to the target, then release.
    void drag(QPoint from, QPoint to)
    {
        manager.GestureMousePressPoint(from, Canvas);
        // The move reports no button as its cause but the left button as held, as a real drag
        // does.
        QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        manager.GestureMouseMovePoint(&move, Canvas);
        manager.GestureMouseRelease(Canvas);
    }

    QRNGOGestureSetting last;
};

} // namespace

class tst_QRNGOGestureManager : public QObject {
    Q_OBJECT

private slots:
    void cursorBands_data();
    void cursorBands();
    void rotateCursorIsThePictureHeldAtItsCentre();
    void resizeByHandles_data();
    void resizeByHandles();
    void rotatedItemGrowsInItsOwnFrame();
    void rotateHandleAddsTheSweptAngle();
    void paintsOutlineAndHandlesOfTheSelectedItem();
    void moveSnapsWithinTenPixels_data();
    void moveSnapsWithinTenPixels();
    void cornerSnapsBySmallerOffsetAndShowsNearLine();
    void moveSnapsToAnotherItem();
    void turnedCornerSnapsAlongItsDiagonal_data();
    void turnedCornerSnapsAlongItsDiagonal();
    void nearestCrossingAgreesWithShapely();
    void signalsOfAPressDragAndRelease();
    void pressWithoutMovingOnlyStarts();
    void disabledItemIsSelectedButNeverMoves();
    void arrowKeysNudgeByOnePixelOfTheVideo();
    void controlIsTrackedUntilReleasedOrFocusLost();
};

// Resize cursors follow the handle's on-screen direction in 45-degree bands. A top-left handle
// keeps the diagonal cursor up to 22 degrees and shows the vertical one from 23. The band pattern
// repeats every half turn, so -90 matches 90.
void tst_QRNGOGestureManager::cursorBands_data()
{
    QTest::addColumn<QRNGOMoveState>("state");
    QTest::addColumn<int>("angle");
    QTest::addColumn<Qt::CursorShape>("shape");
    QTest::newRow("top-left 0") << MoveLeftTop << 0 << Qt::SizeFDiagCursor;
    QTest::newRow("top-left 22") << MoveLeftTop << 22 << Qt::SizeFDiagCursor;
    QTest::newRow("top-left 23") << MoveLeftTop << 23 << Qt::SizeVerCursor;
    QTest::newRow("top-left 45") << MoveLeftTop << 45 << Qt::SizeVerCursor;
    QTest::newRow("top-left 90") << MoveLeftTop << 90 << Qt::SizeBDiagCursor;
    QTest::newRow("top-left -90") << MoveLeftTop << -90 << Qt::SizeBDiagCursor;
    QTest::newRow("top-left 135") << MoveLeftTop << 135 << Qt::SizeHorCursor;
    QTest::newRow("top-right 0") << MoveRightTop << 0 << Qt::SizeBDiagCursor;
    QTest::newRow("right 90") << MoveRight << 90 << Qt::SizeVerCursor;
    QTest::newRow("bottom 180") << MoveBottom << 180 << Qt::SizeVerCursor;
    QTest::newRow("bottom 45") << MoveBottom << 45 << Qt::SizeBDiagCursor;
    QTest::newRow("move") << MoveAll << 30 << Qt::SizeAllCursor;
    QTest::newRow("nothing") << MoveNone << 0 << Qt::ArrowCursor;
}

void tst_QRNGOGestureManager::cursorBands()
{
    QFETCH(QRNGOMoveState, state);
    QFETCH(int, angle);
    QFETCH(Qt::CursorShape, shape);
    // Static, so no manager or item is needed to choose a cursor.
    QCOMPARE(QRNGOGestureManager::getCursorFromMouseMoveState(state, angle).shape(), shape);
}

// The rotate cursor is the rotate picture itself, whatever the angle, and the test is skipped when
// the picture cannot be loaded.
void tst_QRNGOGestureManager::rotateCursorIsThePictureHeldAtItsCentre()
{
    const QImage picture(QRNProjectPath::getResourcePath(QString()) + "/image/library/rotate.png");
    if (picture.isNull())
        QSKIP("the program's pictures are not drawn in this build");
    const QCursor cursor = QRNGOGestureManager::getCursorFromMouseMoveState(MoveRotate, 40);
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
             picture.convertToFormat(QImage::Format_ARGB32));
    // The hot spot is the picture's centre, e.g. (16, 16) for a 32 x 32 picture.
    QCOMPARE(cursor.hotSpot(), QPoint(picture.width() / 2, picture.height() / 2));
}

// The item is (200, 150, 200, 100) on the 800 x 500 canvas, and each drag keeps the corner or edge
// opposite the pressed handle in place. In "top-left halves", (400, 250) stays and both ratios are
// 0.5, giving 100 x 50 at (300, 200). Dragging past the opposite side flips the item instead of
// giving a negative size.
void tst_QRNGOGestureManager::resizeByHandles_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<QRectF>("pixels");
    QTest::addColumn<bool>("flipBoth");
    QTest::addColumn<bool>("flipHorizontal");
    // The larger ratio wins: 1.5 across beats 1.1 down.
    QTest::newRow("bottom-right grows") << QPoint(400, 250) << QPoint(500, 260) << QRectF(200, 150, 300, 150) << false << false;
    QTest::newRow("top-left halves") << QPoint(200, 150) << QPoint(300, 200) << QRectF(300, 200, 100, 50) << false << false;
    QTest::newRow("top-left flips") << QPoint(200, 150) << QPoint(600, 350) << QRectF(400, 250, 200, 100) << true << false;
    QTest::newRow("left across the right edge") << QPoint(200, 200) << QPoint(450, 200) << QRectF(400, 150, 50, 100) << false << true;
    QTest::newRow("left back before it") << QPoint(200, 200) << QPoint(250, 200) << QRectF(250, 150, 150, 100) << false << false;
    QTest::newRow("top across the bottom") << QPoint(300, 150) << QPoint(300, 300) << QRectF(200, 250, 200, 50) << true << true;
    // One pixel of the 800 x 600 video is left.
    QTest::newRow("left onto the right edge") << QPoint(200, 200) << QPoint(400, 200) << QRectF(400, 150, 1, 100) << false << false;
}

void tst_QRNGOGestureManager::resizeByHandles()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(QRectF, pixels);
    QFETCH(bool, flipBoth);
    QFETCH(bool, flipHorizontal);
    Editor editor;
    editor.drag(press, release);
    const QRNGOGestureSetting &s = editor.last;
    QVERIFY(s.itemData == &owner);
    // Turns the fractions back into canvas pixels for comparison.
    const QRectF got(s.x * 800, s.y * 500, s.width * 800, s.height * 500);
    const bool onePixelWide = pixels.width() == 1;
    const QRectF want = onePixelWide ? QRectF(pixels.x(), pixels.y(), 800.0 / 800, pixels.height()) : pixels;
    QVERIFY2(qAbs(got.x() - want.x()) < 1e-6 && qAbs(got.y() - want.y()) < 1e-6
                 && qAbs(got.width() - want.width()) < 1e-6 && qAbs(got.height() - want.height()) < 1e-6,
             qPrintable(QString("%1 %2 %3 %4").arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
    // A handle dragged onto the opposite edge leaves exactly one eight-hundredth of the width,
    // never zero.
    if (onePixelWide)
        QCOMPARE(s.width, 1.0 / 800);
    QCOMPARE(s.bFlipBoth, flipBoth);
    QCOMPARE(s.bFlipHorizontal, flipHorizontal);
}

void tst_QRNGOGestureManager::rotatedItemGrowsInItsOwnFrame()
{
    Editor editor;
    editor.data.angle = 90;
    // Turned a quarter about (300, 200), the item's own top handle is seen to its right and
    // its own bottom edge on screen at x = 250.
    editor.drag(QPoint(350, 200), QPoint(370, 200));
    const QRNGOGestureSetting &s = editor.last;
    QCOMPARE(s.angle, 90);
    QVERIFY(qAbs(s.width * 800 - 200) < 1e-6);
    QVERIFY(qAbs(s.height * 500 - 120) < 1e-6);
    const double centreX = (s.x + s.width / 2) * 800;
    // Turned a quarter, the item's own height lies along screen x. The new centre is 310, so the
    // bottom sits at 310 - 60 = 250, where it started.
    const double bottomOnScreen = centreX - s.height * 500 / 2;
    QVERIFY2(qAbs(bottomOnScreen - 250) <= 1, qPrintable(QString::number(bottomOnScreen)));
}

// The rotate handle is 15 pixels right of the centre (300, 200). Dragging it to the point straight
// below sweeps 90 degrees clockwise, and 350 + 90 gives 440 with no wrap.
void tst_QRNGOGestureManager::rotateHandleAddsTheSweptAngle()
{
    Editor editor;
    editor.data.angle = 350;
    // From the rotate handle right of the centre to a point straight below it.
    editor.drag(QPoint(315, 200), QPoint(300, 300));
    QCOMPARE(editor.last.angle, 440);
    // Rotation leaves the position unchanged.
    QCOMPARE(editor.last.x, 0.25);

    Editor fixed;
    fixed.data.bRotatable = false;
    // Without a rotate handle the same press lands on the body, so the drag moves the item and its
    // angle stays at the starting 0.
    fixed.drag(QPoint(315, 200), QPoint(300, 300));
    QCOMPARE(fixed.last.angle, 0);
}

void tst_QRNGOGestureManager::paintsOutlineAndHandlesOfTheSelectedItem()
{
    Editor editor;
    // A press and release at the centre only selects the item, so paint data exists for rendering.
    editor.manager.GestureMousePressPoint(QPoint(300, 200), Canvas);
    editor.manager.GestureMouseRelease(Canvas);
    const auto render = [&editor] {
        QImage image(Canvas, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        editor.manager.GesturePaintEvent(&painter, Canvas);
        return image;
    };
    const QImage image = render();
    const QColor handle(255, 203, 45);
    // The selected item's handles are filled dots; the outline runs between them.
    for (const QPoint p : {QPoint(200, 150), QPoint(300, 150), QPoint(400, 250), QPoint(300, 200), QPoint(315, 200)})
        QCOMPARE(image.pixelColor(p), handle);
    QVERIFY(image.pixelColor(250, 150).alpha() > 0);
    // The item's inside is left unpainted.
    QCOMPARE(image.pixelColor(250, 200).alpha(), 0);

    editor.manager.setDrawCenterPointEnable(false);
    // Turning off the centre dot leaves that pixel clear.
    QCOMPARE(render().pixelColor(300, 200).alpha(), 0);
    editor.manager.setBProhibitOperation(true);
    const QImage none = render();
    // Prohibiting operation removes the handles and the outline alike.
    QCOMPARE(none.pixelColor(200, 150).alpha(), 0);
    QCOMPARE(none.pixelColor(250, 150).alpha(), 0);
}

// leftAfterDrag is the item's left edge in canvas pixels after a 200-pixel drag to the left. The
// edge snaps to the frame's left side only when it is under 10 pixels away, so 10 of 800 stays
// put. Control alone suspends snapping, but Control with Shift does not.
void tst_QRNGOGestureManager::moveSnapsWithinTenPixels_data()
{
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<double>("leftAfterDrag");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("snaps");
    QTest::newRow("7 of 800") << QSize(800, 500) << 7.0 << Qt::KeyboardModifiers() << true;
    QTest::newRow("9.9 of 800") << QSize(800, 500) << 9.9 << Qt::KeyboardModifiers() << true;
    QTest::newRow("10 of 800") << QSize(800, 500) << 10.0 << Qt::KeyboardModifiers() << false;
    QTest::newRow("11 of 800") << QSize(800, 500) << 11.0 << Qt::KeyboardModifiers() << false;
    // The fixed-point offset is truncated: 10 pixels of 1920 come out as 9.99.
    QTest::newRow("10 of 1920") << QSize(1920, 1080) << 10.0 << Qt::KeyboardModifiers() << true;
    QTest::newRow("control suspends") << QSize(800, 500) << 7.0 << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
    QTest::newRow("control with shift does not") << QSize(800, 500) << 7.0
                                                  << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << true;
}

void tst_QRNGOGestureManager::moveSnapsWithinTenPixels()
{
    QFETCH(QSize, canvas);
    QFETCH(double, leftAfterDrag);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, snaps);
    Editor editor;
    // Snapping stays off unless enabled.
    editor.manager.setMagnetEable(true);
    // The item's left edge starts 200 pixels further right; its bottom sits on the centre line.
    editor.data.x = (leftAfterDrag + 200) / canvas.width();
    // Pressing the centre grabs the body, so the drag is a move.
    const QPoint press = editor.data.getOrignalRect(canvas).center();
    editor.manager.GestureMousePressPoint(press, canvas);
    // The modifiers of the move event decide whether snapping applies to it.
    QMouseEvent move(QEvent::MouseMove, press - QPoint(200, 0), Qt::NoButton, Qt::LeftButton, modifiers);
    editor.manager.GestureMouseMovePoint(&move, canvas);
    editor.manager.GestureMouseRelease(canvas);
    // Snapped to within the fixed point's last digit.
    if (snaps)
        QVERIFY2(qAbs(editor.last.x) <= 1e-7, qPrintable(QString::number(editor.last.x * canvas.width())));
    else
        QVERIFY(qAbs(editor.last.x * canvas.width() - leftAfterDrag) < 1e-6);
    // 0.3 + 0.2 puts the bottom already on the centre line, so y must come back unchanged.
    QVERIFY(qAbs(editor.last.y - 0.3) < 1e-9);
}

void tst_QRNGOGestureManager::moveSnapsToAnotherItem()
{
    Editor editor;
    // A second address makes the other setting count as a different item.
    int otherOwner;
    QRNGOGestureSetting other;
    other.itemData = &otherOwner;
    other.x = 0.6;
    other.y = 0.05;
    other.width = 0.1;
    other.height = 0.1;
    int asked = 0;
    // At the press the manager asks for every item, and the handler supplies both.
    QObject::connect(&editor.manager, &QRNGOGestureManager::emitPressSaveAllGestureDatas, [&] {
        ++asked;
        editor.manager.setAllGestureDatas({editor.data, QRNGOGestureData(other, Canvas)});
    });
    editor.manager.setMagnetEable(true);
    // The right edge lands 4 pixels short of the other item's left edge at 480.
    editor.drag(QPoint(300, 200), QPoint(376, 200));
    QCOMPARE(asked, 1);
    QVERIFY(qAbs(editor.last.x - 280.0 / 800) <= 1e-7);

    // Without other items only the frame is a candidate.
    editor.manager.setMagnetOtherGestureDatas(false);
    editor.manager.setAllGestureDatas({});
    editor.drag(QPoint(300, 200), QPoint(376, 200));
    // With snapping to other items off, the press does not ask again.
    QCOMPARE(asked, 1);
    // 476 is 76 pixels from the centre line at 400, too far to snap, so the drag is kept as 276.
    QVERIFY(qAbs(editor.last.x - 276.0 / 800) < 1e-9);
}

void tst_QRNGOGestureManager::cornerSnapsBySmallerOffsetAndShowsNearLine()
{
    const QSize canvas(800, 600);
    Editor editor;
    editor.manager.setMagnetEable(true);
    // 200 x 150 at (204, 154): the bottom-right corner is 4 pixels from both centre lines,
    // 0.005 of the width against 0.0067 of the height, so it snaps by x and keeps the aspect.
    editor.data.x = 204.0 / 800;
    editor.data.y = 154.0 / 600;
    editor.data.width = 200.0 / 800;
    editor.data.height = 150.0 / 600;
    // Pressing and moving at the bottom-right corner without any motion lets the snap alone change
    // the size.
    editor.manager.GestureMousePressPoint(QPoint(404, 304), canvas);
    QMouseEvent move(QEvent::MouseMove, QPoint(404, 304), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    editor.manager.GestureMouseMovePoint(&move, canvas);
    const QRNGOGestureSetting &s = editor.last;
    QVERIFY(qAbs((s.x + s.width) * 800 - 400) < 1e-3);
    // 196 pixels wide at 4:3 gives a height of 147, so the bottom comes to 154 + 147 = 301, off
    // the horizontal centre line at 300.
    QVERIFY(qAbs((s.y + s.height) * 600 - 301) < 1e-3);
    QVERIFY(qAbs(s.width * 800 / (s.height * 600) - 4.0 / 3) < 1e-9);

    // The line through the frame's centre the corner now sits on, in the centre colour.
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        editor.manager.GesturePaintEvent(&painter, canvas);
    }
    // Painted while the button is still down, before the release. The vertical centre line through
    // x = 400 is shown, and no line is drawn at y = 301.
    QCOMPARE(image.pixelColor(400, 20), QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(20, 301).alpha(), 0);
    editor.manager.GestureMouseRelease(canvas);
}

void tst_QRNGOGestureManager::turnedCornerSnapsAlongItsDiagonal_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("grows");
    QTest::newRow("30 degrees") << 30 << true;
    // Half a turn puts the corner left of its anchor: moving right onto the line shrinks it.
    QTest::newRow("180 degrees") << 180 << false;
}

// A 200 x 100 item whose turned bottom-right corner sits 3.4 pixels left of the frame's
// vertical centre line: the corner slides along the diagonal onto the line, the opposite
// corner stays and the aspect is kept.
void tst_QRNGOGestureManager::turnedCornerSnapsAlongItsDiagonal()
{
    QFETCH(int, angle);
    QFETCH(bool, grows);
    const QSize canvas(800, 600);
    // Uses pi to ten decimals, the same value as the editor's turn, so the corner placed here sits
    // where the editor computes it.
    const double a = angle * 3.1415926535 / 180;
    // The turned bottom-right offset (100, 50) has x part 100 cos a - 50 sin a, so this centre
    // puts that corner at 396.6. At 30 degrees that part is 86.6 - 25 = 61.6, so the centre is
    // 335.
    const double centreX = 396.6 - (100 * std::cos(a) - 50 * std::sin(a));
    const double centreY = 250;
    Editor editor;
    editor.manager.setMagnetEable(true);
    editor.data.angle = angle;
    editor.data.x = (centreX - 100) / 800;
    editor.data.y = (centreY - 50) / 600;
    editor.data.width = 200.0 / 800;
    editor.data.height = 100.0 / 600;
    const QList<QPointF> before = QRNGOGestureData::getPointListForAngle(&editor.data, canvas, true);
    // Index 4 is the turned bottom-right corner, rounded to a pixel for the press.
    const QPoint corner = before[4].toPoint();
    editor.manager.GestureMousePressPoint(corner, canvas);
    QCOMPARE(editor.manager.getMoveState(), MoveRightBottom);
    // A move that stays on the pressed point, so only the snap slides the corner.
    QMouseEvent move(QEvent::MouseMove, corner, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    editor.manager.GestureMouseMovePoint(&move, canvas);
    editor.manager.GestureMouseRelease(canvas);

    const QRNGOGestureSetting s = editor.last;
    QCOMPARE(s.angle, angle);
    const QList<QPointF> after = QRNGOGestureData::getPointListForAngle(&s, canvas, true);
    QVERIFY2(qAbs(after[4].x() - 400) < 1e-6, qPrintable(QString::number(after[4].x())));
    // Index 0, the turned top-left corner, is the anchor and must not move.
    QVERIFY(qAbs(after[0].x() - before[0].x()) < 1e-6 && qAbs(after[0].y() - before[0].y()) < 1e-6);
    QVERIFY(qAbs(s.width * 800 / (s.height * 600) - 2) < 1e-6);
    // At 180 degrees the corner is at 396.6 and the anchor at 596.6, so moving right to 400 brings
    // them closer and the item shrinks.
    QCOMPARE(s.width * 800 > 200, grows);
}

// Random drag lines of turned items against snap points, the crossings worked out by shapely.
// Half of the cases put a snap line's crossing within reach, some drag lines run straight
// across or down so that guide lines parallel to them never cross.
void tst_QRNGOGestureManager::nearestCrossingAgreesWithShapely()
{
    const QString python = ShapelyOracle::python();
    if (python.isEmpty())
        QSKIP("no python3 with shapely");
    const QString oracle = qEnvironmentVariable("SONAVEX_CROSSING_ORACLE");
    QVERIFY(QFileInfo::exists(oracle));

    struct Case {
        QLineF drag;
        QList<QPointF> points;
    };
    // The fixed seed makes the cases and the found bounds repeatable.
    QRandomGenerator rng(65150);
    QVector<Case> cases;
    QByteArray input;
    for (int i = 0; i < 2000; ++i) {
        Case c;
        const QPointF a(rng.bounded(800.0), rng.bounded(600.0));
        // Every tenth drag line points along an axis.
        const int angle = i % 10 == 0 ? 90 * rng.bounded(4) : rng.bounded(360);
        const double length = 20 + rng.bounded(400.0);
        const double radians = angle * M_PI / 180;
        // Axis directions are built exactly instead of with cos and sin, whose doubles at 90 or
        // 270 degrees would leave a tiny nonzero component. That keeps dx or dy exactly zero.
        const QPointF b = angle % 90 == 0 ? a + QPointF(angle == 0 ? length : angle == 180 ? -length : 0,
                                                        angle == 90 ? length : angle == 270 ? -length : 0)
                                          : a + length * QPointF(std::cos(radians), std::sin(radians));
        c.drag = QLineF(a, b);
        // Three to ten random snap points.
        const int count = 3 + rng.bounded(8);
        for (int k = 0; k < count; ++k)
            c.points << QPointF(rng.bounded(800.0), rng.bounded(600.0));
        if (i % 2 == 0) {
            // A point whose own horizontal or vertical line crosses the drag line near its start.
            const QPointF onLine = a + (b - a) * ((rng.bounded(30.0) - 15) / c.drag.length());
            // Shifting the point up to 300 pixels sideways keeps its horizontal line, or in the
            // other case its vertical line, through onLine.
            const double away = rng.bounded(600.0) - 300;
            c.points.insert(rng.bounded(c.points.size() + 1),
                            onLine + (rng.bounded(2) ? QPointF(away, 0) : QPointF(0, away)));
        }
        // The drag's endpoints, then each point, all with 17 significant digits.
        QString line = QString("%1 %2 %3 %4").arg(a.x(), 0, 'g', 17).arg(a.y(), 0, 'g', 17)
                           .arg(b.x(), 0, 'g', 17).arg(b.y(), 0, 'g', 17);
        for (const QPointF &p : c.points)
            line += QString(" %1 %2").arg(p.x(), 0, 'g', 17).arg(p.y(), 0, 'g', 17);
        input += line.toLatin1() + '\n';
        cases << c;
    }

    const QList<QByteArray> answers = ShapelyOracle::answers(python, oracle, input);
    QCOMPARE(answers.size(), cases.size());
    int found = 0;
    for (int i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        QPointF point;
        QLineF line;
        // Static. On success it fills point with the chosen snap point and line with the guide
        // line through it.
        const bool snaps = QRNGOGestureManager::findIntersectClosestNearPoint(c.points, c.drag, point, line);
        const QList<QByteArray> expected = answers[i].split(' ');
        // "-1" from the oracle means no point's guide line crosses within reach.
        if (expected.value(0) == "-1") {
            QVERIFY2(!snaps, qPrintable(QString("case %1").arg(i)));
            continue;
        }
        ++found;
        QVERIFY2(snaps, qPrintable(QString("case %1").arg(i)));
        // The answer is the index of the chosen point, then 1 if the guide line is vertical, then
        // the crossing.
        QCOMPARE(point, c.points[expected[0].toInt()]);
        QCOMPARE(line.dx() == 0, expected[1] == "1");
        QPointF crossing;
        // Recomputes the crossing from the returned guide line to match it against the oracle's.
        QVERIFY(c.drag.intersects(line, &crossing) != QLineF::NoIntersection);
        QVERIFY2(QLineF(crossing, QPointF(expected[2].toDouble(), expected[3].toDouble())).length() < 1e-6,
                 qPrintable(QString("case %1").arg(i)));
    }
    // Requires both answers to be common, so the sample is not all snaps or all misses.
    QVERIFY(found > 800);
    QVERIFY(found < 1600);
}

void tst_QRNGOGestureManager::signalsOfAPressDragAndRelease()
{
    Editor editor;
    // Dragging the centre by (200, 125) gives x = 400 / 800 = 0.5 and y = 275 / 500 = 0.55.
    editor.drag(QPoint(300, 200), QPoint(500, 325));
    QCOMPARE(editor.signalLog, QStringList({"start", "request", "selected", "paint", "changed", "end"}));
    QCOMPARE(editor.last.x, 0.5);
    QCOMPARE(editor.last.y, 0.55);
    QCOMPARE(editor.manager.getPaintDatas().size(), 1);
    QVERIFY(editor.manager.getPaintDatas().first().bSelected);
    // After the release, the one painted item stays selected with its move state cleared.
    QCOMPARE(editor.manager.getPaintDatas().first().getMoveState(), MoveNone);

    // A press on empty canvas selects nothing and hides the handles.
    editor.signalLog.clear();
    editor.manager.GestureMousePressPoint(QPoint(20, 20), Canvas);
    editor.manager.GestureMouseRelease(Canvas);
    // With no item under the press, the release adds nothing to the log.
    QCOMPARE(editor.signalLog, QStringList({"start", "request", "selected none"}));
    QVERIFY(editor.manager.getPaintDatas().isEmpty());
    QVERIFY(editor.manager.getCurrentData().isNull());
}

void tst_QRNGOGestureManager::pressWithoutMovingOnlyStarts()
{
    Editor editor;
    editor.manager.GestureMousePressPoint(QPoint(300, 200), Canvas);
    // A second press while the button is down is ignored.
    editor.manager.GestureMousePressPoint(QPoint(300, 200), Canvas);
    editor.manager.GestureMouseRelease(Canvas);
    // Without a move there is no paint, change or end signal.
    QCOMPARE(editor.signalLog, QStringList({"start", "request", "selected"}));
}

void tst_QRNGOGestureManager::disabledItemIsSelectedButNeverMoves()
{
    Editor editor;
    editor.data.bDisable = true;
    editor.drag(QPoint(300, 200), QPoint(500, 325));
    // The disabled item is still selected but sends no change or end signal, and its x stays at
    // 0.25.
    QCOMPARE(editor.signalLog, QStringList({"start", "request", "selected"}));
    QCOMPARE(editor.manager.getCurrentData().x, 0.25);
    QVERIFY(editor.manager.getPaintDatas().first().bSelected);
}

void tst_QRNGOGestureManager::arrowKeysNudgeByOnePixelOfTheVideo()
{
    Editor editor;
    // A drag with no motion just selects the item.
    editor.drag(QPoint(300, 200), QPoint(300, 200));
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    for (int i = 0; i < 4; ++i)
        editor.manager.GestureKeyPressEvent(&right);
    // Four steps of 1/800 to the right.
    QVERIFY(qAbs(editor.manager.getCurrentData().x - (0.25 + 4.0 / 800)) < 1e-12);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    editor.manager.GestureKeyPressEvent(&up);
    // Key nudges are one pixel of the manager's resolution, not of the 800 x 500 canvas: the
    // expected steps of 1/800 and 1/600 point to an 800 x 600 resolution before setResolution.
    QVERIFY(qAbs(editor.last.y - (0.3 - 1.0 / 600)) < 1e-12);
    // The painted copy follows the nudged setting.
    QCOMPARE(editor.manager.getPaintDatas().first().x, editor.last.x);

    // No limit at the frame's edge.
    editor.manager.setResolution(QSize(1920, 1080));
    editor.data.x = 0;
    // With x at 0 the item spans 0 to 200 across, so (100, 200) is on its body.
    editor.drag(QPoint(100, 200), QPoint(100, 200));
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    editor.manager.GestureKeyPressEvent(&left);
    // One step is now 1/1920, and x goes negative without being clamped.
    QCOMPARE(editor.manager.getCurrentData().x, -1.0 / 1920);
}

void tst_QRNGOGestureManager::controlIsTrackedUntilReleasedOrFocusLost()
{
    QRNGOGestureManager manager;
    QKeyEvent controlShift(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    manager.GestureKeyPressEvent(&controlShift);
    // A Control chord on another key does not set the tracked state.
    QVERIFY(!manager.isCtrlPressed());
    // Events of the Control key itself carry the modifiers from before the key changed, as
    // the window system delivers them; the event reports them as after the change.
    QKeyEvent control(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    manager.GestureKeyPressEvent(&control);
    QVERIFY(manager.isCtrlPressed());
    QKeyEvent otherRelease(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier);
    manager.GestureKeyReleaseEvent(&otherRelease);
    // Releasing another key, even with Control held, leaves the state set.
    QVERIFY(manager.isCtrlPressed());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    manager.GestureKeyReleaseEvent(&release);
    QVERIFY(!manager.isCtrlPressed());
    manager.GestureKeyPressEvent(&control);
    QFocusEvent out(QEvent::FocusOut);
    // Losing focus clears the state, since the release of Control may never arrive.
    manager.GestureFocusOutEvent(&out);
    QVERIFY(!manager.isCtrlPressed());
}

// Creates an application object, which the cursors, pixmaps and painting above need.
QTEST_MAIN(tst_QRNGOGestureManager)
#include "tst_QRNGOGestureManager.moc"
