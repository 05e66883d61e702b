/*
 * Tests QGestureEditWindow, the editor that shows a subject's items as boxes over a video preview
 * and turns mouse, key and drag-and-drop input into calls on that subject. The fake Subject hands
 * out whatever the test puts in items and logs each call in order. The Editor fixture shows the
 * window at 960 x 540 over a 1920 x 1080 video, inside a Host that records the keys passed up to
 * it. The tests cover letterboxing, angle reduction, the order of calls in a drag, snapping with
 * Control, key handling, drops in fractions, subject signals, and replacing or removing the
 * subject.
 */
#include "workbench/editor/QBaseGestureSubject.h"
#include "workbench/editor/QGestureEditWindow.h"
#include "workbench/editor/QRNGOGestureWidget.h"
#include "workbench/transform/QRNGOGestureManager.h"

#include <QAction>
#include <QMimeData>
#include <QtTest>

namespace {

// Only its address is used, as the itemData that marks items belonging to the test.
int owner;

// An owner of items that hands out what the test puts into it and logs every call.
class Subject : public QBaseGestureSubject {
public:
    int getVideoWidth() override { return video.width(); }
    int getVideoHeight() override { return video.height(); }
    bool getPlayTimeItem(QList<GestureItem> &out) override
    {
        log << "visible";
        out = items;
        return true;
    }
    bool getAllItem(QList<GestureItem> &out) override
    {
        log << "all";
        out = items;
        return true;
    }
    bool setSelectItem(GestureItem item) override
    {
        // An item with null itemData is logged as "select none", which is how a press on empty
        // space shows in the logs.
        log << (item.itemData ? "select" : "select none");
        selected = item;
        return true;
    }
    // Logs nothing, so it never appears in the expected call lists.
    void setAllItemUnselect() override {}
    bool updateItem(GestureItem item) override
    {
        log << "update";
        updated << item;
        return true;
    }
    void deleteSelected() override { log << "delete"; }
    void endUpdataItem() override { log << "end"; }

    QSize video{1920, 1080};
    QList<GestureItem> items;
    QStringList log;
    GestureItem selected;
    QList<GestureItem> updated;
};

// An item of 480 x 270 video pixels at (480, 270) on a 1920 x 1080 video.
GestureItem item()
{
    GestureItem i;
    i.itemData = &owner;
    i.x = 0.25;
    i.y = 0.25;
    i.width = 0.25;
    i.height = 0.25;
    return i;
}

// A parent that records the keys reaching it.
class Host : public QWidget {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override { keys << event->key(); }
};

// The editor over a preview of 960 x 540, so that one canvas pixel is two video pixels.
struct Editor {
    Host host;
    Subject subject;
    QGestureEditWindow *window;
    QRNGOGestureWidget *canvas;

    // The items are filled in before setGestureSubject, so the window can read them from the
    // start.
    Editor()
    {
        host.resize(960, 540);
        window = new QGestureEditWindow(&host);
        window->resize(960, 540);
        canvas = window->getGestureWidget();
        subject.items = {item()};
        window->setGestureSubject(&subject);
        host.show();
    }

    // Sends a move with the left button held, which the drag steps need; QTest::mouseMove reports
    // no held button.
    void move(QPoint to)
    {
        QMouseEvent event(QEvent::MouseMove, to, canvas->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    }

    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
        move(to);
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
    }
};

} // namespace

class tst_QGestureEditWindow : public QObject {
    Q_OBJECT

private slots:
    void canvasKeepsTheVideoAspect_data();
    void canvasKeepsTheVideoAspect();
    void anglesReachTheSubjectWithinATurn_data();
    void anglesReachTheSubjectWithinATurn();
    void dragReportsSelectionStepsAndEnd();
    void pressWithoutMovingOnlySelects();
    void itemWithoutExtentIsSelectedButNeverMoves();
    void controlSuspendsSnappingUntilReleased();
    void snapsToTheSubjectsOtherItems();
    void escapeStaysAndUndoNeedsExactlyControl();
    void deleteReachesTheSubjectDespiteAShortcut();
    void dropIsReportedInCanvasFractions();
    void subjectChangesReachTheShownItems();
    void aReplacedSubjectNoLongerTakesPart();
};

// In an 800 x 600 window, 1920 x 1080 scales to 800 x 450 with (600 − 450) / 2 = 75 above it. 1080
// x 1920 scales to 337 x 600 at x = (800 − 337) / 2, rounded down to 231. A zero side leaves the
// preset geometry (10, 20, 30, 40) as it was.
void tst_QGestureEditWindow::canvasKeepsTheVideoAspect_data()
{
    QTest::addColumn<QSize>("video");
    QTest::addColumn<QRect>("canvas");
    QTest::newRow("wide video") << QSize(1920, 1080) << QRect(0, 75, 800, 450);
    QTest::newRow("tall video") << QSize(1080, 1920) << QRect(231, 0, 337, 600);
    QTest::newRow("same ratio") << QSize(1600, 1200) << QRect(0, 0, 800, 600);
    QTest::newRow("no width") << QSize(0, 1080) << QRect(10, 20, 30, 40);
    QTest::newRow("no height") << QSize(1920, 0) << QRect(10, 20, 30, 40);
}

void tst_QGestureEditWindow::canvasKeepsTheVideoAspect()
{
    QFETCH(QSize, video);
    QFETCH(QRect, canvas);
    QGestureEditWindow window;
    window.resize(800, 600);
    window.getGestureWidget()->setGeometry(10, 20, 30, 40);
    window.setVideoElementSize(video.width(), video.height());
    QCOMPARE(window.getGestureWidget()->geometry(), canvas);
}

// Angles are brought toward 0..359 by whole turns: -30 gives 330, 370 gives 10 and 360 gives 0.
// -400 only gains a single turn and comes back as -40.
void tst_QGestureEditWindow::anglesReachTheSubjectWithinATurn_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("reported");
    QTest::newRow("-30") << -30 << 330;
    QTest::newRow("370") << 370 << 10;
    QTest::newRow("-400") << -400 << -40;
    QTest::newRow("360") << 360 << 0;
    QTest::newRow("45") << 45 << 45;
}

void tst_QGestureEditWindow::anglesReachTheSubjectWithinATurn()
{
    QFETCH(int, angle);
    QFETCH(int, reported);
    Editor editor;
    QRNGOGestureSetting setting = QGestureEditWindow::gestureDataFromItem(item()).gestureSetting();
    setting.angle = angle;
    editor.window->gestureGestureDataChange(setting);
    QCOMPARE(editor.subject.selected.angle, reported);
    editor.window->updateGestureData(setting);
    // updateGestureData reports the same reduced angle through updateItem that
    // gestureGestureDataChange reported through setSelectItem.
    QCOMPARE(editor.subject.updated.value(0).angle, reported);

    // Without an item there is nothing to select and nothing to update.
    editor.window->gestureGestureDataChange(QRNGOGestureSetting());
    // An empty setting reaches setSelectItem with no item data and the default scale of 100.
    QVERIFY(!editor.subject.selected.itemData);
    QCOMPARE(editor.subject.selected.scaleX, 100.0);
    editor.window->updateGestureData(QRNGOGestureSetting());
    QCOMPARE(editor.subject.updated.size(), 1);
}

void tst_QGestureEditWindow::dragReportsSelectionStepsAndEnd()
{
    Editor editor;
    // The window's ratio matches the video's, so the canvas fills it without letterboxing.
    QCOMPARE(editor.canvas->geometry(), QRect(0, 0, 960, 540));
    // Inside the item, away from its handles: the drag moves it by (100, 50) canvas pixels.
    editor.drag(QPoint(300, 200), QPoint(400, 250));
    // A drag selects through the visible items, reads all items for snapping, sends one update per
    // move, and ends with endUpdataItem.
    QCOMPARE(editor.subject.log, QStringList({"visible", "select", "all", "update", "end"}));
    QCOMPARE(editor.subject.selected.itemData, static_cast<void *>(&owner));
    const GestureItem moved = editor.subject.updated.value(0);
    // 100 canvas pixels across 960 is a fraction of 100/960 of the width; the size is unchanged.
    QCOMPARE(moved.x, 0.25 + 100.0 / 960);
    QCOMPARE(moved.y, 0.25 + 50.0 / 540);
    QCOMPARE(moved.width, 0.25);

    // A press beside every item reports that nothing is selected.
    editor.subject.log.clear();
    // (900, 500) lies outside the item's box of 240..480 by 135..270.
    QTest::mouseClick(editor.canvas, Qt::LeftButton, Qt::NoModifier, QPoint(900, 500));
    QCOMPARE(editor.subject.log, QStringList({"visible", "select none"}));
}

// A click without movement starts an operation but never ends it, and sends neither update nor end
// to the subject.
void tst_QGestureEditWindow::pressWithoutMovingOnlySelects()
{
    Editor editor;
    QSignalSpy started(editor.window->getGestureManager(), &QRNGOGestureManager::emitGestureOperateStart);
    QSignalSpy ended(editor.window->getGestureManager(), &QRNGOGestureManager::emitGestureOperateEnd);
    QTest::mouseClick(editor.canvas, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    QCOMPARE(started.size(), 1);
    QCOMPARE(ended.size(), 0);
    QCOMPARE(editor.subject.log, QStringList({"visible", "select", "all"}));
}

// With no width the item can be selected, but the drag sends no update and x stays at 0.25.
void tst_QGestureEditWindow::itemWithoutExtentIsSelectedButNeverMoves()
{
    Editor editor;
    GestureItem flat = item();
    flat.width = 0;
    flat.bScaleFollowSize = true;
    editor.subject.items = {flat};
    // The item's top-left handle, at (240, 135) on the canvas.
    editor.drag(QPoint(240, 135), QPoint(400, 300));
    QCOMPARE(editor.subject.log, QStringList({"visible", "select", "all"}));
    QCOMPARE(editor.subject.selected.x, 0.25);
}

void tst_QGestureEditWindow::controlSuspendsSnappingUntilReleased()
{
    Editor editor;
    // The item's left edge ends 6 canvas pixels right of the frame's left edge.
    const QPoint from(300, 200);
    // The item's left edge starts at 240, so a drag by 6 − 240 puts it 6 pixels from the frame's
    // edge.
    const QPoint to(300 - 240 + 6, 200);
    QTest::mousePress(editor.canvas, Qt::LeftButton, Qt::NoModifier, from);
    QTest::keyPress(editor.canvas, Qt::Key_Control, Qt::ControlModifier);
    editor.move(to);
    // With Control held, nothing snaps and the edge stays at 6/960.
    QCOMPARE(editor.subject.updated.last().x, 6.0 / 960);
    // As a platform reports it: the state before the key, so Control is still held.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    QApplication::sendEvent(editor.canvas, &release);
    editor.move(to);
    // Once Control is released, the same position snaps the edge to 0.
    QCOMPARE(editor.subject.updated.last().x, 0.0);
    QTest::mouseRelease(editor.canvas, Qt::LeftButton, Qt::NoModifier, to);

    // Losing the focus forgets a Control that was never released.
    QTest::keyPress(editor.canvas, Qt::Key_Control, Qt::ControlModifier);
    QVERIFY(editor.window->getGestureManager()->isCtrlPressed());
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(editor.canvas, &out);
    QVERIFY(!editor.window->getGestureManager()->isCtrlPressed());
}

// The other item's left edge is at 0.6·960 = 576. Dragging by 91 puts the first item's right edge
// at 571, five pixels short, and it snaps to 576. That gives x = (576 − 240)/960 = 0.35 = 0.6 −
// 0.25.
void tst_QGestureEditWindow::snapsToTheSubjectsOtherItems()
{
    Editor editor;
    int otherOwner;
    GestureItem other = item();
    other.itemData = &otherOwner;
    other.x = 0.6; // its left edge at 576 canvas pixels
    editor.subject.items << other;
    // The first item's right edge (480 on the canvas) dragged to 5 pixels short of the other's left edge.
    editor.drag(QPoint(300, 200), QPoint(300 + 576 - 480 - 5, 200));
    // Snap offsets are kept to seven decimals.
    QVERIFY(qAbs(editor.subject.updated.last().x - (0.6 - 0.25)) < 1e-7);

    // An owner that offers no items at all leaves only the frame to snap to.
    editor.subject.items.clear();
    editor.subject.updated.clear();
    QRNGOGestureSetting first = QGestureEditWindow::gestureDataFromItem(item()).gestureSetting();
    first.x = 0.3;
    editor.window->getGestureManager()->setPaintDatas({QGestureEditWindow::gestureDataFromItem(
        QGestureEditWindow::itemFromGestureSetting(first))});
    // At x = 0.3 the item spans 288 to 528; 5 pixels more would have met the other item.
    editor.drag(QPoint(350, 200), QPoint(350 + 576 - 528 - 5, 200));
    // The right edge stops at 571, far from any frame edge and with no other item to meet, so x
    // moves by exactly 43/960.
    QCOMPARE(editor.subject.updated.last().x, 0.3 + 43.0 / 960);
}

void tst_QGestureEditWindow::escapeStaysAndUndoNeedsExactlyControl()
{
    Editor editor;
    QSignalSpy undo(editor.window, &QGestureEditWindow::emitUndo);
    QSignalSpy redo(editor.window, &QGestureEditWindow::emitRedo);
    // The canvas consumes Escape, so it never reaches the host.
    QTest::keyClick(editor.canvas, Qt::Key_Escape);
    QVERIFY(editor.host.keys.isEmpty());

    QTest::keyClick(editor.canvas, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(undo.size(), 1);
    // Adding Shift stops Control+Z from counting as undo.
    QTest::keyClick(editor.canvas, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(undo.size(), 1);
    QTest::keyClick(editor.canvas, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(redo.size(), 1);
    // Every key but Escape goes on to the preview.
    editor.host.keys.removeAll(Qt::Key_Control);
    editor.host.keys.removeAll(Qt::Key_Shift);
    QCOMPARE(editor.host.keys, QList<int>({Qt::Key_Z, Qt::Key_Z, Qt::Key_Y}));
}

void tst_QGestureEditWindow::deleteReachesTheSubjectDespiteAShortcut()
{
    Editor editor;
    QAction remove(&editor.host);
    remove.setShortcut(QKeySequence::Delete);
    remove.setShortcutContext(Qt::ApplicationShortcut);
    editor.host.addAction(&remove);
    QSignalSpy triggered(&remove, &QAction::triggered);
    QWidget other(&editor.host);
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    // Application shortcuts fire only while a window is active, so the host is activated and the
    // test waits for it.
    QApplication::setActiveWindow(&editor.host);
    QVERIFY(QTest::qWaitForWindowActive(&editor.host));

    // Elsewhere the shortcut takes the key; on the canvas the subject gets it.
    QTest::keyClick(&other, Qt::Key_Delete);
    QCOMPARE(triggered.size(), 1);
    QTest::keyClick(editor.canvas, Qt::Key_Delete);
    QCOMPARE(triggered.size(), 1);
    QCOMPARE(editor.subject.log, QStringList({"delete"}));
}

void tst_QGestureEditWindow::dropIsReportedInCanvasFractions()
{
    Editor editor;
    editor.subject.video = QSize(400, 300);
    editor.window->resize(400, 300);
    // The video and window are both 400 x 300, so canvas pixels divide directly into fractions.
    QCOMPARE(editor.canvas->geometry(), QRect(0, 0, 400, 300));
    QSignalSpy dropped(&editor.subject, &QBaseGestureSubject::emitGestureDropEvent);
    QSignalSpy moved(&editor.subject, &QBaseGestureSubject::emitGestureDragMoveEvent);
    // The owner, not the canvas, decides whether it takes what is dragged.
    QSignalSpy entered(&editor.subject, &QBaseGestureSubject::emitGestureDragEnterEvent);
    // The entry is accepted here so that the move and drop that follow are delivered to the
    // canvas.
    connect(&editor.subject, &QBaseGestureSubject::emitGestureDragEnterEvent,
            [](QDragEnterEvent *event, QPointF) { event->acceptProposedAction(); });
    QMimeData data;
    data.setText("mark");
    QDragEnterEvent enter(QPoint(0, 0), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.canvas, &enter);
    QCOMPARE(entered.value(0).value(1).toPointF(), QPointF(0, 0));
    QDragMoveEvent move(QPoint(100, 75), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.canvas, &move);
    QDropEvent drop(QPointF(200, 150), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.canvas, &drop);
    // (100, 75) on the 400 x 300 canvas is (0.25, 0.25), and the drop at (200, 150) is (0.5, 0.5).
    QCOMPARE(moved.value(0).value(1).toPointF(), QPointF(0.25, 0.25));
    QCOMPARE(dropped.size(), 1);
    QCOMPARE(dropped[0][1].toPointF(), QPointF(0.5, 0.5));
}

void tst_QGestureEditWindow::subjectChangesReachTheShownItems()
{
    Editor editor;
    QRNGOGestureManager *manager = editor.window->getGestureManager();
    emit editor.subject.emitItemSelectChanged({item()});
    QCOMPARE(manager->getPaintDatas().size(), 1);

    GestureItem turned = item();
    turned.angle = 30;
    emit editor.subject.emitUptateItemRotate(turned);
    QCOMPARE(manager->getPaintDatas().value(0).angle, 30);
    GestureItem orphan = item();
    orphan.itemData = nullptr;
    orphan.x = 0.5;
    // An update for an item with null itemData changes no shown item, so x stays at 0.25.
    emit editor.subject.emitUptateItemGeometry(orphan);
    QCOMPARE(manager->getPaintDatas().value(0).x, 0.25);

    // A new video size letterboxes the canvas again; one nudge is one pixel of that video.
    editor.subject.video = QSize(1080, 1920);
    emit editor.subject.emitResolutionChange();
    // 1080 x 1920 in 960 x 540 scales to 303 x 540 at x = (960 − 303) / 2, rounded down to 328.
    QCOMPARE(editor.canvas->geometry(), QRect(328, 0, 303, 540));
    // The item covers x 75.75..151.5 and y 135..270 of the 303 x 540 canvas, so (110, 200) falls
    // inside it.
    QTest::mouseClick(editor.canvas, Qt::LeftButton, Qt::NoModifier, QPoint(110, 200));
    QCOMPARE(editor.subject.selected.itemData, static_cast<void *>(&owner));
    QTest::keyClick(editor.canvas, Qt::Key_Right);
    QCOMPARE(editor.subject.updated.last().x, 0.25 + 1.0 / 1080);

    // While the preview plays the items are not drawn.
    emit editor.subject.emitPlayState(true);
    QImage shown(editor.canvas->size(), QImage::Format_ARGB32);
    shown.fill(Qt::transparent);
    editor.canvas->render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
    // A quarter of the canvas's width and height is the item's top-left corner, where its outline
    // would otherwise be drawn.
    QCOMPARE(shown.pixelColor(editor.canvas->width() / 4, editor.canvas->height() / 4).alpha(), 0);
}

void tst_QGestureEditWindow::aReplacedSubjectNoLongerTakesPart()
{
    Editor editor;
    Subject next;
    next.video = QSize(1080, 1920);
    editor.window->setGestureSubject(&next);
    // The canvas takes the new subject's video size straight away.
    QCOMPARE(editor.canvas->geometry(), QRect(328, 0, 303, 540));
    QSignalSpy oldDrops(&editor.subject, &QBaseGestureSubject::emitGestureDropEvent);
    QSignalSpy newDrops(&next, &QBaseGestureSubject::emitGestureDropEvent);

    emit editor.subject.emitItemSelectChanged({item()});
    // Signals from the replaced subject no longer reach the shown items.
    QVERIFY(editor.window->getGestureManager()->getPaintDatas().isEmpty());
    QTest::mouseClick(editor.canvas, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QVERIFY(editor.subject.log.isEmpty());
    QCOMPARE(next.log, QStringList({"visible", "select none"}));
    connect(&next, &QBaseGestureSubject::emitGestureDragEnterEvent,
            [](QDragEnterEvent *event, QPointF) { event->acceptProposedAction(); });
    QMimeData data;
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.canvas, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.canvas, &drop);
    QCOMPARE(newDrops.size(), 1);
    QCOMPARE(oldDrops.size(), 0);

    // Without a subject the window still draws and takes presses, and asks nobody.
    editor.window->setGestureSubject(nullptr);
    next.log.clear();
    QTest::mouseClick(editor.canvas, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QVERIFY(next.log.isEmpty());
}

QTEST_MAIN(tst_QGestureEditWindow)
#include "tst_QGestureEditWindow.moc"
