// The cutter page in its dialog: clips to blocks and back, split, remove, undo, zoom and the
// block menu, offscreen.
#include "CutterRecordings.h"
#include "common/WaveBand.h"

#include "codec/MediaFixture.h"

#include "playback/cutter/QAudioCutterDlg.h"
#include "playback/cutter/QMenuBarManager.h"
#include "playback/cutter/QTLMenuManagerDel.h"
#include "playback/cutter/QTLToolBarWgt.h"
#include "playback/cutter/QXBTimeLineWgt.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTimeTickView.h"
#include "timeline/view/QTrackView.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNBaseSlider.h"
#include "widgets/views/QBaseDetailsModel.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QShortcut>
#include <QUndoStack>
#include <QtTest>

#include <vector>

using namespace CutterRecordings;
using Clips = QList<Clip>;

// Each test gets a freshly shown dialog from init, and every recording a test builds stays in
// m_recordings until cleanup, which destroys the dialog first.
class tst_QXBTimeLineWgt : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void clipsBecomeBlocks_data();
    void clipsBecomeBlocks();
    void splitSavesClipsInTimeOrder();
    void removeNeedsOneBlockLeft_data();
    void removeNeedsOneBlockLeft();
    void blockMenu_data();
    void blockMenu();
    void undoLastsOneLoad();
    void editKeysWaitForTheDrag_data();
    void editKeysWaitForTheDrag();
    void zoomSteps_data();
    void zoomSteps();
    void zoomDragWithoutWidthChangesNothing();
    void waveformFromTheRecordingsFile();
    void steadyToneIsABand_data();
    void steadyToneIsABand();

private:
    QXBTimeLineWgt* page() const { return m_dialog->timeLineWgt(); }
    QRNTimeLineWgt* timeline() const { return page()->TimeLineWgt(); }
    QList<QMediaBlockChunk*> blocks() const;
    Clips blockClips() const;
    QStringList titles() const;
    void select(const QList<int>& indexes);

    // Recordings outlive the dialog, as the capture list's rows do.
    QCaptureMediaChunk* recording(const QString& title, double seconds, const Clips& clips = {});

    // Owns every recording made during a test. The vector holds unique_ptrs, so raw pointers
    // handed to setEditChunk stay valid when it grows, because only the pointers move and the
    // chunks do not.
    std::vector<std::unique_ptr<QCaptureMediaChunk>> m_recordings;
    // Created and shown in init. The waveform and steady-tone tests replace it with a dialog that
    // is given its recording before it is shown.
    std::unique_ptr<QAudioCutterDlg> m_dialog;
};

// Builds the chunk with CutterRecordings' make, keeps ownership here, and returns a raw pointer
// that the dialog can edit.
QCaptureMediaChunk* tst_QXBTimeLineWgt::recording(const QString& title, double seconds, const Clips& clips)
{
    m_recordings.push_back(make(title, seconds, clips));
    return m_recordings.back().get();
}

// Reads the blocks of the last track item in location order. That order is what blockClips, titles
// and select rely on when they speak of the first or nth block.
QList<QMediaBlockChunk*> tst_QXBTimeLineWgt::blocks() const
{
    QList<QMediaBlockChunk*> list;
    QTrackItemChunk* track = timeline()->trackItemChunkAt(timeline()->trackItemCount() - 1);
    std::vector<IBaseChunk*> sorted;
    // With no track the sorted list stays empty, so callers get an empty list.
    if (track)
        track->getLocationSortList(sorted, true, false);
    for (IBaseChunk* chunk : sorted)
        list.append(dynamic_cast<QMediaBlockChunk*>(chunk));
    return list;
}

// Converts each block's start and duration from microseconds to seconds. For example, a block
// starting at 20000000 µs and lasting 10000000 µs compares equal to the clip {20, 10}.
Clips tst_QXBTimeLineWgt::blockClips() const
{
    Clips clips;
    for (QMediaBlockChunk* block : blocks())
        clips.append({double(block->getBlockStartTime()) / 1000000, double(block->getBlockDuration()) / 1000000});
    return clips;
}

// Block names in the same time order, used to check the Clip N numbering after a split, remove,
// undo or redo.
QStringList tst_QXBTimeLineWgt::titles() const
{
    QStringList list;
    for (QMediaBlockChunk* block : blocks())
        list.append(QString::fromStdString(block->getBlockName()));
    return list;
}

using WaveBand::lightPixels;

// Clears the selection first, so afterwards exactly the listed indexes are selected. The indexes
// count blocks in time order, and an empty list leaves nothing selected.
void tst_QXBTimeLineWgt::select(const QList<int>& indexes)
{
    QTrackView* view = timeline()->trackViewView();
    view->deSelectAllBlock();
    const QList<QMediaBlockChunk*> all = blocks();
    for (int index : indexes)
        view->selectBlock(all.at(index), true);
}

// Every test starts from a shown dialog with no recording. Waiting for exposure gives the widgets
// real sizes before the timeline is read.
void tst_QXBTimeLineWgt::init()
{
    m_dialog = std::make_unique<QAudioCutterDlg>();
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
}

// The dialog goes before the recordings, so no chunk is freed while the dialog is still editing
// it.
void tst_QXBTimeLineWgt::cleanup()
{
    m_dialog.reset();
    m_recordings.clear();
}

// The seconds column is the recording length, clips are the saved clips it starts with, and shown
// is the list of blocks expected. In the third row, the clip at 40 s lies past 35 s and is
// dropped, {30, 10} is cut to {30, 5}, and {35, 2} starts at the end, so it is dropped too.
void tst_QXBTimeLineWgt::clipsBecomeBlocks_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<Clips>("clips");
    QTest::addColumn<Clips>("shown");
    QTest::newRow("no clips: the whole recording") << 35.0 << Clips{} << Clips{{0, 35}};
    QTest::newRow("two clips with a gap") << 40.0 << Clips{{0, 10}, {20, 10}} << Clips{{0, 10}, {20, 10}};
    QTest::newRow("past the end: skipped, cut, skipped")
        << 35.0 << Clips{{40, 5}, {30, 10}, {35, 2}} << Clips{{30, 5}};
}

// The same shown list is expected both from the timeline after loading and from the clips written
// back by a save without edits.
void tst_QXBTimeLineWgt::clipsBecomeBlocks()
{
    QFETCH(double, seconds);
    QFETCH(Clips, clips);
    QFETCH(Clips, shown);
    QCaptureMediaChunk* chunk = recording("a", seconds, clips);
    m_dialog->setEditChunk(chunk);
    QCOMPARE(blockClips(), shown);
    // Numbering starts at 1 whatever the first block's start time.
    QCOMPARE(titles().first(), QStringLiteral("Clip 1"));
    // Saving without edits gives the clips shown.
    m_dialog->onBtnSave();
    QCOMPARE(clipsOf(*chunk->mediaInfoList()), shown);
}

// With the playhead at 4 s inside the clip {0, 10}, the cut gives {0, 4} and {4, 6}. The clip at
// 20 s is untouched, and the names follow time order.
void tst_QXBTimeLineWgt::splitSavesClipsInTimeOrder()
{
    QCaptureMediaChunk* chunk = recording("a", 30, {{0, 10}, {20, 10}});
    m_dialog->setEditChunk(chunk);
    // The first block is split although it is not selected.
    timeline()->playControl()->setCurrentTime(us(4), false);
    page()->onBtnCutBkChunk();
    QCOMPARE(blockClips(), (Clips{{0, 4}, {4, 6}, {20, 10}}));
    QCOMPARE(titles(), (QStringList{"Clip 1", "Clip 2", "Clip 3"}));
    m_dialog->onBtnSave();
    QCOMPARE(clipsOf(*chunk->mediaInfoList()), (Clips{{0, 4}, {4, 6}, {20, 10}}));
    // Saving also ends the dialog with Accepted.
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
}

void tst_QXBTimeLineWgt::removeNeedsOneBlockLeft_data()
{
    QTest::addColumn<Clips>("clips");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("removable");
    QTest::addColumn<Clips>("left");
    // A recording of 30 s with no clips shows one block, {0, 30}. Removing the only block is
    // refused, and so is removing every block at once.
    QTest::newRow("1 block") << Clips{} << QList<int>{0} << false << Clips{{0, 30}};
    QTest::newRow("3 of 3") << Clips{{0, 5}, {10, 5}, {20, 5}} << QList<int>{0, 1, 2} << false
                            << Clips{{0, 5}, {10, 5}, {20, 5}};
    QTest::newRow("1 of 3") << Clips{{0, 5}, {10, 5}, {20, 5}} << QList<int>{1} << true
                            << Clips{{0, 5}, {20, 5}};
    QTest::newRow("first of 3") << Clips{{0, 5}, {10, 5}, {20, 5}} << QList<int>{0} << true
                                << Clips{{10, 5}, {20, 5}};
}

// The toolbar button and the Delete shortcut must agree on whether removal is allowed. The remove
// handler is then called in every case, so a refused removal has to leave the blocks exactly as
// they were.
void tst_QXBTimeLineWgt::removeNeedsOneBlockLeft()
{
    QFETCH(Clips, clips);
    QFETCH(QList<int>, selected);
    QFETCH(bool, removable);
    QFETCH(Clips, left);
    QCaptureMediaChunk* chunk = recording("a", 30, clips);
    m_dialog->setEditChunk(chunk);
    select(selected);
    QCOMPARE(page()->ToolBarWgt()->BtnDeleteBlock()->isEnabled(), removable);
    QCOMPARE(m_dialog->menuBarManager()->deleteShortcut()->isEnabled(), removable);
    page()->onBtnDeleteBkChunk();
    QCOMPARE(blockClips(), left);
    if (!removable)
        return;
    QCOMPARE(titles(), (QStringList{"Clip 1", "Clip 2"}));
    // Undo and redo number the clips again in time order.
    page()->OnBtnUndo();
    QCOMPARE(blockClips(), clips);
    QCOMPARE(titles(), (QStringList{"Clip 1", "Clip 2", "Clip 3"}));
    page()->OnBtnRedo();
    QCOMPARE(blockClips(), left);
    QCOMPARE(titles(), (QStringList{"Clip 1", "Clip 2"}));
}

// The blocks are {0, 5}, {10, 5} and {20, 5}. A playhead at 7 s falls in the gap after the first
// block, so Split is shown but disabled. Split appears only with exactly one block selected, and
// Remove is disabled when none or all are selected.
void tst_QXBTimeLineWgt::blockMenu_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<double>("playhead");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("removeEnabled");
    QTest::addColumn<bool>("splitEnabled");
    QTest::newRow("one selected, playhead inside") << QList<int>{0} << 2.0 << QStringList{"Remove", "Split"} << true
                                                   << true;
    QTest::newRow("one selected, playhead in a gap")
        << QList<int>{0} << 7.0 << QStringList{"Remove", "Split"} << true << false;
    QTest::newRow("two selected") << QList<int>{0, 1} << 2.0 << QStringList{"Remove"} << true << true;
    QTest::newRow("all selected") << QList<int>{0, 1, 2} << 2.0 << QStringList{"Remove"} << false << true;
    QTest::newRow("none selected") << QList<int>{} << 2.0 << QStringList{"Remove"} << false << true;
}

// The menu is requested once with no block, which gives none, and then with the first block
// whatever the selection is.
void tst_QXBTimeLineWgt::blockMenu()
{
    QFETCH(QList<int>, selected);
    QFETCH(double, playhead);
    QFETCH(QStringList, actions);
    QFETCH(bool, removeEnabled);
    QFETCH(bool, splitEnabled);
    QCaptureMediaChunk* chunk = recording("a", 30, {{0, 5}, {10, 5}, {20, 5}});
    m_dialog->setEditChunk(chunk);
    select(selected);
    timeline()->playControl()->setCurrentTime(us(playhead), false);
    QTLMenuManagerDel* menus = page()->MenuManagerDel();
    // A click beside the blocks shows no menu.
    QCOMPARE(menus->showMenu(QPoint(), nullptr, nullptr, nullptr), static_cast<QMenu*>(nullptr));
    QMenu* menu = menus->showMenu(QPoint(), nullptr, blocks().first(), nullptr);
    QVERIFY(menu);
    QStringList shown;
    for (QAction* action : menu->actions())
        shown.append(action->text());
    QCOMPARE(shown, actions);
    QCOMPARE(menus->removeAction()->isEnabled(), removeEnabled);
    // The split action is checked only in the rows whose menu shows it.
    if (actions.contains("Split"))
        QCOMPARE(menus->splitAction()->isEnabled(), splitEnabled);
}

// Cuts the 30 s recording at 10 s and checks undo and redo. It then loads the 20 s recording and
// returns: the split {0, 10}, {10, 20} survives the reload, while the button, the shortcut and
// isCanUndo all report no history.
void tst_QXBTimeLineWgt::undoLastsOneLoad()
{
    QCaptureMediaChunk* first = recording("a", 30);
    QCaptureMediaChunk* second = recording("b", 20);
    QRNBaseButton* undo = page()->ToolBarWgt()->BtnUndo();
    QShortcut* undoKey = m_dialog->menuBarManager()->undoShortcut();
    m_dialog->setEditChunk(first);
    QVERIFY(!undo->isEnabled());
    QVERIFY(!undoKey->isEnabled());
    timeline()->playControl()->setCurrentTime(us(10), false);
    page()->onBtnCutBkChunk();
    QCOMPARE(blocks().size(), 2);
    QVERIFY(undo->isEnabled());
    QVERIFY(undoKey->isEnabled());
    page()->OnBtnUndo();
    QCOMPARE(blockClips(), (Clips{{0, 30}}));
    page()->OnBtnRedo();
    QCOMPARE(titles(), (QStringList{"Clip 1", "Clip 2"}));

    // Away and back: the split stays, its history does not.
    m_dialog->setEditChunk(second);
    QVERIFY(!undo->isEnabled());
    m_dialog->setEditChunk(first);
    QCOMPARE(blockClips(), (Clips{{0, 10}, {10, 20}}));
    QVERIFY(!undo->isEnabled());
    QVERIFY(!page()->isCanUndo());
}

// Each row is a key pressed in the middle of a drag: Ctrl+B to split, Delete to remove, and Ctrl+Z
// to undo.
void tst_QXBTimeLineWgt::editKeysWaitForTheDrag_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("split") << QKeySequence(Qt::CTRL | Qt::Key_B);
    QTest::newRow("remove") << QKeySequence(Qt::Key_Delete);
    QTest::newRow("undo") << QKeySequence(Qt::CTRL | Qt::Key_Z);
}

// A key pressed while a block is dragged must not be filed with the drag's own undo commands:
// undoing everything afterwards has to give back the clips as they were at the press.
void tst_QXBTimeLineWgt::editKeysWaitForTheDrag()
{
    QFETCH(QKeySequence, keys);
    const Clips before{{0, 10}, {20, 10}};
    QCaptureMediaChunk* chunk = recording("a", 30, before);
    m_dialog->setEditChunk(chunk);
    QApplication::setActiveWindow(m_dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    timeline()->playControl()->setCurrentTime(us(3), false);

    QTrackView* view = timeline()->trackViewView();
    QWidget* port = view->viewport();
    QTrackItemChunk* track = timeline()->trackItemChunkAt(timeline()->trackItemCount() - 1);
    // Finds the view row that holds the last track item, the one blocks() reads, so that the
    // mouse's y lands on its blocks.
    int row = -1;
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        if (QBaseDetailsModel::chunkFromIndex(view->model()->index(r, 0)) == track)
            row = r;
    }
    QVERIFY(row >= 0);
    const int y = view->visualRect(view->model()->index(row, 0)).center().y();
    QTimelinePrivate* info = timeline()->TimelineInfo();
    // Converts a time to a viewport x as the timeline's position minus the current scroll, so a
    // press lands on the intended time even when the view is scrolled.
    auto at = [&](double seconds) {
        return QPoint(info->timeConvertVisiblePos(us(seconds)) - info->scrollValue(), y);
    };
    // The move event is built by hand with LeftButton among its held buttons, and the real cursor
    // is moved to the same point so both agree during the drag.
    auto moveTo = [&](QPoint pos) {
        QCursor::setPos(port->mapToGlobal(pos));
        QMouseEvent event(QEvent::MouseMove, pos, port->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &event);
    };

    view->setFocus();
    QCursor::setPos(port->mapToGlobal(at(7)));
    // The press at 7 s grabs the first block, {0, 10}, and the moves drag it 2 s to the right. Its
    // start is therefore expected past 1.5 s.
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, at(7));
    moveTo(at(8));
    moveTo(at(9));
    QTest::keySequence(view, keys);
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, at(9));

    // The drag alone took effect.
    const Clips dragged = blockClips();
    // Two blocks, with the first moved but still 10 s long and the second unchanged: the key
    // changed nothing by the time the button was released.
    QCOMPARE(dragged.size(), 2);
    QVERIFY2(dragged.first().first > 1.5, qPrintable(QString::number(dragged.first().first)));
    QCOMPARE(dragged.first().second, 10.0);
    QCOMPARE(dragged.last(), before.last());

    QUndoStack* stack = timeline()->undoManager()->undoStack();
    QVERIFY(stack->canUndo());
    // Undoes at most as many steps as the stack index reports and stops early if undo runs out.
    // Afterwards nothing is left to undo, and both the blocks and the saved clips must match
    // before.
    for (int step = stack->index(); step > 0 && stack->canUndo(); --step)
        page()->OnBtnUndo();
    QVERIFY(!stack->canUndo());
    QCOMPARE(blockClips(), before);
    m_dialog->onBtnSave();
    QCOMPARE(clipsOf(*chunk->mediaInfoList()), before);
}

// Slider values before and after one zoom step. From 745, a step in gives 894, a fifth more. From
// 1400 it stops at 1490, and a step out from 100 gives 0.
void tst_QXBTimeLineWgt::zoomSteps_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<bool>("in");
    QTest::addColumn<double>("to");
    QTest::newRow("in from the middle") << 745.0 << true << 894.0;
    QTest::newRow("in near the top") << 1400.0 << true << 1490.0;
    QTest::newRow("out near the bottom") << 100.0 << false << 0.0;
}

// Both the page's value and the slider widget must show the result, so a step has to move the
// slider as well as the page's own value.
void tst_QXBTimeLineWgt::zoomSteps()
{
    QFETCH(double, from);
    QFETCH(bool, in);
    QFETCH(double, to);
    QCaptureMediaChunk* chunk = recording("a", 30);
    m_dialog->setEditChunk(chunk);
    QRNBaseSlider* slider = page()->ToolBarWgt()->SliderScale();
    slider->setValue(from);
    QCOMPARE(page()->sliderValue(), from);
    in ? page()->OnBtnAddScale() : page()->OnBtnSubScale();
    QCOMPARE(page()->sliderValue(), to);
    QCOMPARE(slider->value(), to);
}

// Uses a page that is never shown, with its play control resized to zero width. A zoom drag and a
// fit on an empty timeline must both leave the ruler's scale ratio as it was.
void tst_QXBTimeLineWgt::zoomDragWithoutWidthChangesNothing()
{
    QXBTimeLineWgt unshown;
    QTimeTickView* ruler = unshown.TimeLineWgt()->timeTickView();
    unshown.TimeLineWgt()->playControl()->resize(0, 10);
    const double ratio = ruler->getScaleRatio();
    unshown.beginMoveChange();
    unshown.tickMoveChange(-10, 40, 0);
    QCOMPARE(ruler->getScaleRatio(), ratio);
    // An empty timeline has nothing to fit.
    unshown.OnFitTimeline();
    QCOMPARE(ruler->getScaleRatio(), ratio);
}

// The test main needs only the class declaration, so it can come before the remaining member
// definitions.
QTEST_MAIN(tst_QXBTimeLineWgt)
// The real loader decodes the recording's own file: a loud first third, silence and a loud last
// third show as high columns, an empty middle, high columns.
void tst_QXBTimeLineWgt::waveformFromTheRecordingsFile()
{
    MediaFixture files;
    // Makes 15 s of stereo: 5 s of 440 Hz raised eightfold in volume, then 5 s of silence, then 5
    // s of 660 Hz raised eightfold.
    const QString file = files.make("loud-quiet-loud.wav",
                                    {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=5", "-f", "lavfi",
                                     "-i", "anullsrc=r=44100:cl=mono:d=5", "-f", "lavfi", "-i",
                                     "sine=frequency=660:sample_rate=44100:duration=5", "-filter_complex",
                                     "[0]volume=8[a];[2]volume=8[c];[a][1][c]concat=n=3:v=0:a=1", "-ac", "2"});
    QVERIFY(!file.isEmpty());
    m_recordings.push_back(make("waves", 15, {}, file));
    // The capture list loads the recording before the dialog first shows.
    m_dialog = std::make_unique<QAudioCutterDlg>();
    m_dialog->setEditChunk(m_recordings.back().get());
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    // A shown timeline resized, as a window system does with a new window.
    timeline()->resize(timeline()->width() + 300, timeline()->height());
    QCOMPARE(blocks().size(), 1);
    QTrackView* view = timeline()->trackViewView();
    QImage image;
    // Counts the light pixels in one column at the given share of the view's width, with 9 pixels
    // kept clear at each side and the outer rows left out. Share 1/6 falls in the first tone, 3/6
    // in the silence and 5/6 in the second tone.
    const auto columns = [&](double share) {
        return lightPixels(image, 9 + int((view->width() - 18) * share), 1, view->height() - 2);
    };
    // The view is grabbed again on every try, because the waveform is drawn as it loads. Both tone
    // columns must exceed 10 light pixels within 20 s.
    QTRY_VERIFY_WITH_TIMEOUT((image = view->grab().toImage(), columns(1.0 / 6) > 10 && columns(5.0 / 6) > 10), 20000);
    // Silence leaves the centre line only.
    QVERIFY(columns(3.0 / 6) <= 2);
}

// Four rows: m4a and wav, each at 6 s and at 15 s.
void tst_QXBTimeLineWgt::steadyToneIsABand_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("seconds");
    for (const char* format : {"m4a", "wav"})
        for (double seconds : {6.0, 15.0})
            QTest::addRow("%s, %g s", format, seconds) << QString(format) << seconds;
}

// A steady tone, decoded from the recording's file, is a band with no dark column across it.
void tst_QXBTimeLineWgt::steadyToneIsABand()
{
    QFETCH(QString, format);
    QFETCH(double, seconds);
    MediaFixture files;
    // A 440 Hz tone at half amplitude on both channels, lasting the row's seconds.
    const QString file = files.make("tone." + format, {"-f", "lavfi", "-i",
                                                       QString("aevalsrc='0.5*sin(2*PI*440*t)|0.5*sin(2*PI*440*t)':s=44100:d=%1").arg(seconds)});
    QVERIFY(!file.isEmpty());
    // No title: the band is the block's alone.
    m_recordings.push_back(make(QString(), seconds, {}, file));
    m_dialog = std::make_unique<QAudioCutterDlg>();
    m_dialog->setEditChunk(m_recordings.back().get());
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    QTrackView* view = timeline()->trackViewView();
    // The block's inside, its handles and the playhead at its start aside; the waveform is
    // drawn from left to right as it loads.
    const QRect band(20, 1, view->width() - 40, view->height() - 2);
    QImage image;
    // Waits until the band's rightmost column is lit, so the waveform has been drawn to the end
    // before any gaps are looked for.
    QTRY_VERIFY_WITH_TIMEOUT((image = view->grab().toImage(), lightPixels(image, band.right(), band.top(), band.bottom()) > 10),
                             20000);
    // Every column that gaps reports goes into the failure message by its x, together with the
    // count and the band's width.
    const QVector<int> gaps = WaveBand::gaps(image, band);
    QStringList columns;
    for (int x : gaps)
        columns << QString::number(x);
    QVERIFY2(gaps.isEmpty(), qPrintable(QString("%1 of %2 columns: %3").arg(gaps.size()).arg(band.width()).arg(columns.join(' '))));
}

#include "tst_QXBTimeLineWgt.moc"
