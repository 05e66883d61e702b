// The cutter's tool bar, keys, control bar, block tool tip and colours, and the dialog's
// frame, offscreen.
#include "CutterRecordings.h"
#include "common/TipGone.h"

#include "capture/utils/QACUtils.h"
#include "playback/cutter/QAudioCutterDlg.h"
#include "playback/cutter/QMenuBarManager.h"
#include "playback/cutter/QPlayAreaWgt.h"
#include "playback/cutter/QPlayerCtrlWgt.h"
#include "playback/cutter/QTLToolBarWgt.h"
#include "playback/cutter/QTLXBMediaBkDelegateConrol.h"
#include "playback/cutter/QXBTimeLineWgt.h"
#include "playback/cutter/ToolTipMediaStringCallback.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/view/QTrackView.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNBaseSlider.h"
#include "widgets/controls/QRNCheckBox.h"
#include "widgets/controls/QRNDateTimeEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

#include <vector>

using namespace CutterRecordings;

// Each private slot is one test; a slot ending in _data supplies the rows for the test of the same
// name.
class tst_CutterControls : public QObject
{
    Q_OBJECT

private slots:
    void toolBarStartsWithEditingOff();
    void toolBarLayout();
    void shortcuts_data();
    void shortcuts();
    void totalTimeAndEditCap();
    void typedTimeSeeksThere_data();
    void typedTimeSeeksThere();
    void controlBarLayout();
    void timeTextClearOfItsArrows();
    void toolTipLines();
    void toolTipOnHover_data();
    void toolTipOnHover();
    void blockColours();
    void dialogFrame();
    void returnIsSwallowedEscapeCancels_data();
    void returnIsSwallowedEscapeCancels();
    void nextAndPreviousKeepEdits();
};

void tst_CutterControls::toolBarStartsWithEditingOff()
{
    QTLToolBarWgt bar;
    for (QRNBaseButton* button : {bar.BtnUndo(), bar.BtnRedo(), bar.BtnDeleteBlock(), bar.BtnCutAPart()})
        QVERIFY(!button->isEnabled());
    QVERIFY(bar.BtnZoomIn()->isEnabled());
    QCOMPARE(bar.SliderScale()->minimum(), 0.0);
    QCOMPARE(bar.SliderScale()->maximum(), 1490.0);
    QCOMPARE(bar.SliderScale()->value(), 0.0);
    QVERIFY(bar.CheckMerge()->isHidden());
    QCOMPARE(bar.CheckMerge()->text(), QStringLiteral("Merge all fragments"));
    QCOMPARE(bar.BtnCutAPart()->toolTip(), QStringLiteral("Split"));

    // Switching off takes undo and redo along; switching on leaves them as they were.
    bar.setUndoEnable(true);
    bar.setOpareteEnabled(false);
    QVERIFY(!bar.BtnUndo()->isEnabled());
    QVERIFY(!bar.SliderScale()->isEnabled());
    bar.setOpareteEnabled(true);
    QVERIFY(!bar.BtnUndo()->isEnabled());
    // Delete was disabled at construction, so switching on does enable the block buttons.
    QVERIFY(bar.BtnDeleteBlock()->isEnabled());

    // The merge box is hidden, but click() still toggles it and is expected to emit emitCheckMerge
    // exactly once.
    QSignalSpy merge(&bar, &QTLToolBarWgt::emitCheckMerge);
    bar.CheckMerge()->click();
    QCOMPARE(merge.count(), 1);
}

void tst_CutterControls::toolBarLayout()
{
    QTLToolBarWgt bar;
    bar.resize(600, 35);
    bar.resetControlLocation();
    // geometry().right() is the last pixel column (x + width - 1), so a gap of n free pixels shows
    // up as right + n + 1.
    const auto right = [](QWidget* w) { return w->geometry().right(); };
    QCOMPARE(bar.BtnUndo()->x(), 10);
    QCOMPARE(bar.BtnRedo()->x(), right(bar.BtnUndo()) + 9);
    QCOMPARE(bar.BtnDeleteBlock()->x(), right(bar.BtnRedo()) + 18);
    QCOMPARE(bar.BtnCutAPart()->x(), right(bar.BtnDeleteBlock()) + 9);
    // The zoom group is laid out from the right edge, 10 pixels in, while undo, redo, delete and
    // split run from the left.
    QCOMPARE(right(bar.BtnZoomIn()), 600 - 10 - 1);
    QCOMPARE(bar.SliderScale()->size(), QSize(90, 20));
    // The slider's last column lies 4 pixels past the zoom-in button's left edge, so the two
    // overlap.
    QCOMPARE(right(bar.SliderScale()), bar.BtnZoomIn()->x() + 4);
    QCOMPARE(right(bar.BtnZoomOut()), bar.SliderScale()->x() - 3 - 1);
    QCOMPARE(right(bar.BtnZoomFit()), bar.BtnZoomOut()->x() - 9 - 1);
    // Centred vertically with integer division, e.g. a 24-pixel button in the 35-pixel bar sits at
    // y = 5.
    QCOMPARE(bar.BtnUndo()->y(), (35 - bar.BtnUndo()->height()) / 2);
}

void tst_CutterControls::shortcuts_data()
{
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("context");
    QTest::newRow("undo") << SIGNAL(emitUndoAction()) << QKeySequence(Qt::CTRL | Qt::Key_Z) << int(Qt::WindowShortcut);
    QTest::newRow("redo") << SIGNAL(emitRedoAction()) << QKeySequence(Qt::CTRL | Qt::Key_Y) << int(Qt::WindowShortcut);
    QTest::newRow("delete") << SIGNAL(emitDeleteAction()) << QKeySequence(Qt::Key_Delete) << int(Qt::WindowShortcut);
    QTest::newRow("split") << SIGNAL(emitSplitAction()) << QKeySequence(Qt::CTRL | Qt::Key_B) << int(Qt::WindowShortcut);
    QTest::newRow("play") << SIGNAL(emitPlayOrPauseAction()) << QKeySequence(Qt::Key_Space)
                          << int(Qt::ApplicationShortcut);
    QTest::newRow("zoom in") << SIGNAL(emitZoomInAction()) << QKeySequence(Qt::CTRL | Qt::Key_Equal)
                             << int(Qt::WindowShortcut);
    QTest::newRow("zoom out") << SIGNAL(emitZoomOutAction()) << QKeySequence(Qt::CTRL | Qt::Key_Minus)
                              << int(Qt::WindowShortcut);
    QTest::newRow("fit") << SIGNAL(emitZoomFitAction()) << QKeySequence(Qt::SHIFT | Qt::Key_Z)
                         << int(Qt::WindowShortcut);
    QTest::newRow("left") << SIGNAL(emitToLeftAction()) << QKeySequence(Qt::Key_Left) << int(Qt::WindowShortcut);
    QTest::newRow("right") << SIGNAL(emitToRightAction()) << QKeySequence(Qt::Key_Right) << int(Qt::WindowShortcut);
}

void tst_CutterControls::shortcuts()
{
    QFETCH(QString, signal);
    QFETCH(QKeySequence, keys);
    QFETCH(int, context);
    QMenuBarManager holder;
    const QList<QShortcut*> all = holder.findChildren<QShortcut*>();
    // Ten shortcuts, one per row of shortcuts_data; the loop keeps the last one whose key matches.
    QCOMPARE(all.size(), 10);
    QShortcut* found = nullptr;
    for (QShortcut* key : all) {
        if (key->key() == keys)
            found = key;
    }
    QVERIFY2(found, qPrintable(keys.toString()));
    QCOMPARE(int(found->context()), context);
    // The spy takes the SIGNAL() string fetched from the row, so each row checks a different
    // signal of the manager.
    QSignalSpy spy(&holder, signal.toLatin1().constData());
    // Emitting activated directly skips key delivery and window focus; only the wiring from
    // shortcut to signal is tested.
    emit found->activated();
    QCOMPARE(spy.count(), 1);
}

void tst_CutterControls::totalTimeAndEditCap()
{
    QPlayerCtrlWgt bar;
    const qulonglong total = 3723456000ULL; // 1 h 2 min 3.456 s
    // The current time, 5000000 µs, is shown in the edit as 0:00:05, and the total becomes the
    // edit's maximum.
    bar.setPlayLabelTime(5000000, total);
    QCOMPARE(bar.TimeLabel()->text(), QStringLiteral("/ 01:02:03:456"));
    QCOMPARE(bar.StartTimeEdit()->maximumTime(), QTime(1, 2, 3, 456));
    QCOMPARE(bar.StartTimeEdit()->time(), QTime(0, 0, 5));

    // While the user edits, neither the edit nor the total follows play.
    QSignalSpy typed(&bar, &QPlayerCtrlWgt::emitStartTimeChange);
    bar.StartTimeEdit()->setTime(QTime(0, 0, 42));
    // Calling the text-change slot by hand, as the edit would, puts the bar into its editing state
    // and emits the typed time in microseconds.
    bar.startTimeEidtChange(bar.StartTimeEdit()->text());
    QCOMPARE(typed.count(), 1);
    QCOMPARE(typed.last().at(0).toLongLong(), 42000000LL);
    // A new total of 2 h arrives while editing; the label keeps the old total.
    bar.setPlayLabelTime(6000000, 7200000000ULL);
    QCOMPARE(bar.StartTimeEdit()->time(), QTime(0, 0, 42));
    QCOMPARE(bar.TimeLabel()->text(), QStringLiteral("/ 01:02:03:456"));
    bar.startTimeEditFinish();
    QVERIFY(!bar.isEditStartTime());
    // With editing over, the next update applies: 7000000 µs gives "/ 00:00:07:000".
    bar.setPlayLabelTime(6000000, 7000000);
    QCOMPARE(bar.TimeLabel()->text(), QStringLiteral("/ 00:00:07:000"));
}

void tst_CutterControls::typedTimeSeeksThere_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qlonglong>("time");
    const int home = Qt::Key_Home, tab = Qt::Key_Tab;
    QTest::newRow("seconds") << QList<int>{} << "5" << 5000000LL;
    QTest::newRow("minutes and seconds") << QList<int>{} << "1:30" << 90000000LL;
    // Seconds past 59 are taken as a length, so 90 reads as 1 min 30 s.
    QTest::newRow("seconds past a minute") << QList<int>{} << "90" << 90000000LL;
    QTest::newRow("hours, minutes, seconds") << QList<int>{} << "1:00:07" << 3607000000LL;
    QTest::newRow("down to milliseconds") << QList<int>{} << "0:0:2:250" << 2250000LL;
    // Two hours is beyond the 1:02:03.456 total set by the test, so the seek is held at the total.
    QTest::newRow("past the total") << QList<int>{} << "2:00:00" << 3723456000LL;
    // "1:7" reads as 67 s; the following 5 would make 75 seconds and is dropped, leaving 67000000.
    QTest::newRow("a digit making 60 seconds or more is refused") << QList<int>{} << "1:75" << 67000000LL;
    // Home then Tab moves off the milliseconds before typing, and the typed length is still read
    // the same way.
    QTest::newRow("after moving to the minutes") << QList<int>{home, tab} << "1:30" << 90000000LL;
}

// The field is clicked at its right end, where the milliseconds are, as a user clicks it; what
// is typed then is a length of time read from the right, and it is sought at once.
void tst_CutterControls::typedTimeSeeksThere()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, typed);
    QFETCH(qlonglong, time);
    QPlayerCtrlWgt bar;
    bar.resize(600, 40);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    bar.setPlayLabelTime(0, 3723456000ULL);
    QRNDateTimeEdit* field = bar.StartTimeEdit();
    // 22 pixels from the right edge is just left of the 20-pixel arrow strip, on the milliseconds.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 22, field->height() / 2));
    QTRY_VERIFY(field->hasFocus());
    QSignalSpy sought(&bar, &QPlayerCtrlWgt::emitStartTimeChange);
    for (int key : keys)
        QTest::keyClick(field, Qt::Key(key));
    QTest::keyClicks(field, typed);
    // The seek has already been emitted while typing, before any Return.
    QVERIFY(!sought.isEmpty());
    QCOMPARE(sought.last().at(0).toLongLong(), time);
    // The field shows the time in the same form as the total beside it.
    QCOMPARE(field->text(), QACUtils::timeToString(quint64(time), 2));
    // Return confirms the same time and seeks nowhere new.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(sought.last().at(0).toLongLong(), time);
}

void tst_CutterControls::controlBarLayout()
{
    QPlayerCtrlWgt bar;
    // A 65250000 µs total gives a label of "/ 00:01:05:250", which sets the label's width.
    bar.setPlayLabelTime(0, 65250000);
    bar.resize(661, 35);
    bar.resetControlLocation();
    const auto right = [](QWidget* w) { return w->geometry().right(); };
    // 88 wide, or as wide as its longest time needs; the arrows in the 20 pixels at its right.
    QCOMPARE(bar.StartTimeEdit()->height(), 22);
    QVERIFY(bar.StartTimeEdit()->width() >= 88);
    QCOMPARE(bar.TimeLabel()->size(), bar.TimeLabel()->sizeHint());
    QVERIFY(bar.TimeLabel()->width() >= bar.TimeLabel()->fontMetrics().horizontalAdvance(bar.TimeLabel()->text()));
    // The label is laid out first from the right edge, the edit left of it, and the slider fills
    // the space left between the stop button and the edit.
    QCOMPARE(right(bar.TimeLabel()), 661 - 8 - 1);
    QCOMPARE(right(bar.StartTimeEdit()), bar.TimeLabel()->x() - 6);
    QCOMPARE(bar.BtnPlay()->x(), 12);
    QCOMPARE(bar.BtnPlaySegment()->x(), right(bar.BtnPlay()) + 8);
    QCOMPARE(bar.BtnStop()->x(), right(bar.BtnPlaySegment()) + 8);
    QCOMPARE(bar.ProgressSlider()->x(), right(bar.BtnStop()) + 8);
    QCOMPARE(right(bar.ProgressSlider()), bar.StartTimeEdit()->x() - 9);
    QCOMPARE(bar.ProgressSlider()->height(), 20);
    QVERIFY(bar.BtnPauseSegment()->isHidden());
    // Showing the segment pause button hides the segment play button in its place.
    bar.showPlayOrPauseSegment(true);
    QVERIFY(bar.BtnPlaySegment()->isHidden());
    QVERIFY(bar.BtnPauseSegment()->isEnabled());
}

// The time field shows its longest time whole, ending left of its step arrows.
void tst_CutterControls::timeTextClearOfItsArrows()
{
    QPlayerCtrlWgt bar;
    // One microsecond under 24 h, the longest time a QTime can hold, so the edit is sized for
    // 23:59:59.999.
    bar.setPlayLabelTime(0, quint64(24) * 3600 * 1000000 - 1);
    bar.resize(661, 35);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QRNDateTimeEdit* field = bar.StartTimeEdit();
    field->setTime(QTime(23, 58, 58, 888));
    QLineEdit* line = field->findChild<QLineEdit*>();
    QVERIFY(line);
    const QString text = line->text();
    QCOMPARE(text, QStringLiteral("23:58:58:888"));
    // Starts at the full width, so if no arrow button is visible the comparison with width - 20
    // fails.
    int arrows = field->width();
    for (QRNBaseButton* arrow : field->findChildren<QRNBaseButton*>())
        if (arrow->isVisible())
            arrows = qMin(arrows, arrow->x());
    QCOMPARE(arrows, field->width() - 20);
    // From the cursor before the first digit to the one after the last lies the whole text's
    // width (the line did not scroll), and the last ends left of the arrows.
    const auto cursorAt = [&](int position) {
        line->setCursorPosition(position);
        // Painting the field through grab() lets the line edit update its horizontal scroll before
        // the cursor rectangle is read.
        field->grab();
        return line->mapTo(field, line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center()).x();
    };
    const int first = cursorAt(0);
    const int last = cursorAt(text.size());
    // The text width is rounded up, and the check allows one pixel for rounding of the cursor
    // centres.
    const int width = qCeil(QFontMetricsF(line->font()).horizontalAdvance(text));
    QVERIFY2(qAbs(last - first - width) <= 1,
             qPrintable(QString("cursor from %1 to %2 for a text %3 wide").arg(first).arg(last).arg(width)));
    QVERIFY2(last < arrows, qPrintable(QString("the text ends at %1, the arrows start at %2").arg(last).arg(arrows)));
    QCOMPARE(field->height(), 22);
    QVERIFY(field->width() >= 88);
}

void tst_CutterControls::toolTipLines()
{
    // A null block gives an empty tip.
    QCOMPARE(ToolTipMediaStringCallback(nullptr), QString());
    QAudioCutterDlg dialog;
    // A 100 s recording cut into clips at 0–10 s and 20–85.25 s, which the timeline shows as two
    // blocks on its last track item.
    auto chunk = make("a", 100, {{0, 10}, {20, 65.25}});
    dialog.setEditChunk(chunk.get());
    QRNTimeLineWgt* timeline = dialog.timeLineWgt()->TimeLineWgt();
    std::vector<IBaseChunk*> sorted;
    timeline->trackItemChunkAt(timeline->trackItemCount() - 1)->getLocationSortList(sorted, true, false);
    QCOMPARE(int(sorted.size()), 2);
    const QStringList lines = ToolTipMediaStringCallback(dynamic_cast<QMediaBlockChunk*>(sorted.at(1))).split('\n');
    // The second fragment starts 20 s into the recording.
    QCOMPARE(lines, (QStringList{"Name:Clip 2", "Start Time:00:00:20:000", "Duration:00:01:05:250"}));
    // The chunk was declared after the dialog and is destroyed first, so the dialog is detached
    // from it here.
    dialog.setEditChunk(nullptr);
}

namespace {

// Counts the toolkit's help events (a pointer at rest) on a widget.
class HelpEvents : public QObject
{
public:
    // Raised for each ToolTip event that reaches the watched object.
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip)
            ++count;
        // Returning false lets every event go on to its normal handling, so counting does not stop
        // the tip.
        return false;
    }
};

} // namespace

void tst_CutterControls::toolTipOnHover_data()
{
    QTest::addColumn<QString>("removal");
    QTest::newRow("removed by its key") << "remove";
    // The split's undo takes the fragment off and keeps what it needs to put it back.
    QTest::newRow("its split undone") << "undo split";
}

// The pointer resting on a fragment, no button held, brings its tip, and the toolkit's own help
// for the resting pointer leaves it; the fragment leaving the timeline by a shortcut, whose key
// the tip never sees, takes the tip away. Each well before the tip's own display time (4 s) ends.
void tst_CutterControls::toolTipOnHover()
{
    QFETCH(QString, removal);
    const bool split = removal == "undo split";
    // Made first, so that it outlives the dialog that shows it.
    auto chunk = split ? make("a", 30) : make("a", 30, {{0, 10}, {10, 10}, {20, 10}});
    QAudioCutterDlg dialog;
    dialog.setEditChunk(chunk.get());
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QRNTimeLineWgt* timeline = dialog.timeLineWgt()->TimeLineWgt();
    QTrackView* view = timeline->trackViewView();
    QMenuBarManager* keys = dialog.menuBarManager();
    if (split) {
        // The playhead is moved to 10 s so that the split cuts there.
        timeline->playControl()->setCurrentTime(us(10), false);
        QVERIFY(keys->splitShortcut()->isEnabled());
        emit keys->splitShortcut()->activated();
    }
    std::vector<IBaseChunk*> sorted;
    timeline->trackItemChunkAt(timeline->trackItemCount() - 1)->getLocationSortList(sorted, true, false);
    const int blocks = int(sorted.size());
    QCOMPARE(blocks, split ? 2 : 3);
    // In both cases 15 s falls inside the second block (10–30 s after the split, 10–20 s
    // otherwise), hence "Clip 2".
    auto* second = dynamic_cast<QMediaBlockChunk*>(sorted.at(1));
    HelpEvents help;
    view->viewport()->installEventFilter(&help);

    QTimelinePrivate* info = view->TimelineInfo();
    const QRect row = view->visualRect(view->model()->index(view->model()->rowCount() - 1, 0));
    // The x is the timeline position of 15 s less the scroll, and the y is the middle of the last
    // row.
    const QPoint over(info->timeConvertVisiblePos(us(15)) - info->scrollValue(), row.center().y());
    // Any earlier tip is hidden first, so the one checked next can only come from the hover.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    // Through the window, as the window system delivers a move; from elsewhere first, as a move
    // to where the pointer already is (the row before) is no move.
    QTest::mouseMove(dialog.windowHandle(), QPoint(1, 1));
    QTest::mouseMove(dialog.windowHandle(), view->viewport()->mapTo(&dialog, over));
    QTRY_COMPARE(QToolTip::text().section('\n', 0, 0), QStringLiteral("Name:Clip 2"));
    QVERIFY(QToolTip::isVisible());

    // At least one help event has reached the viewport before the tip is checked to stay.
    QTRY_VERIFY(help.count > 0);
    QCOMPARE(tipEndBefore(600), TipEnd::Stays);

    if (split) {
        QVERIFY(keys->undoShortcut()->isEnabled());
        emit keys->undoShortcut()->activated();
    } else {
        // Only the second block is selected, so delete removes just that one.
        view->deSelectAllBlock();
        view->selectBlock(second, true);
        QVERIFY(keys->deleteShortcut()->isEnabled());
        emit keys->deleteShortcut()->activated();
    }
    // One block fewer either way: the undone split or the deleted block.
    QCOMPARE(view->trackManager()->getBlockChunkCount(), blocks - 1);
    QCOMPARE(tipEndBefore(1000), TipEnd::Taken);
    dialog.setEditChunk(nullptr);
}

void tst_CutterControls::blockColours()
{
    QAudioCutterDlg dialog;
    auto chunk = make("a", 30);
    dialog.setEditChunk(chunk.get());
    QRNTimeLineWgt* timeline = dialog.timeLineWgt()->TimeLineWgt();
    QTrackItemChunk* track = timeline->trackItemChunkAt(timeline->trackItemCount() - 1);
    std::vector<IBaseChunk*> sorted;
    track->getLocationSortList(sorted, true, false);
    auto* block = dynamic_cast<QMediaBlockChunk*>(sorted.at(0));
    QTLXBMediaBkDelegateConrol colours;
    // The base track delegate's colour for the block, to which the cutter's delegate must match
    // while the block is neither selected nor hidden.
    const QColor plain = QTrackBlockDelegateControl().mediaBlockBgColor(block);
    QCOMPARE(colours.mediaBlockBgColor(block), plain);
    timeline->trackViewView()->selectBlock(block, true);
    QCOMPARE(colours.mediaBlockBgColor(block), QColor(47, 35, 48));
    // The block is still selected, so a hidden track's colour takes precedence over the selection
    // colour.
    timeline->setRowTrackVisible(timeline->trackItemCount() - 1, false);
    QCOMPARE(colours.mediaBlockBgColor(block), QColor(32, 32, 34));
    dialog.setEditChunk(nullptr);
}

void tst_CutterControls::dialogFrame()
{
    QAudioCutterDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.size(), QSize(680, 338));
    const int w = 680, h = 338;
    // QRect from two points includes both corners: the timeline spans (9,31) to (670,243), and the
    // play area starts on the next row, 244, and ends at 278.
    QCOMPARE(dialog.timeLineWgt()->geometry(), QRect(QPoint(9, 31), QPoint(w - 10, h - 95)));
    QCOMPARE(dialog.playAreaWgt()->geometry(), QRect(QPoint(9, h - 94), QPoint(w - 10, h - 60)));
    // The manager takes no space in the dialog; it only holds the shortcuts.
    QCOMPARE(dialog.menuBarManager()->size(), QSize(0, 0));
    // The play area stays disabled until a chunk is set, as nextAndPreviousKeepEdits shows.
    QVERIFY(!dialog.playAreaWgt()->isEnabled());
    for (QRNBaseButton* button : {dialog.applyButton(), dialog.cancelButton()}) {
        const int text = button->fontMetrics().horizontalAdvance(button->text());
        // Text width with a 64-pixel floor, plus 16; e.g. a 40-pixel text gives an 80-pixel
        // button.
        QCOMPARE(button->width(), qMax(text, 64) + 16);
        QCOMPARE(button->height(), 24);
        // Both buttons are centred on row 304, 33 rows above the bottom one.
        QCOMPARE(button->y() + button->height() / 2, h - 1 - 33);
    }
    QCOMPARE(dialog.applyButton()->text(), QStringLiteral("Apply"));
    QCOMPARE(dialog.applyButton()->x(), w - dialog.applyButton()->width() - 34);
    // Cancel ends with 15 free pixels before Apply.
    QCOMPARE(dialog.cancelButton()->geometry().right(), dialog.applyButton()->x() - 15 - 1);
    QCOMPARE(dialog.previousButton()->x(), 29);
    QCOMPARE(dialog.nextButton()->toolTip(), QStringLiteral("Next"));
    // A 200-character title is elided to at most half the dialog's width (340 pixels) and ends in
    // U+2026, the horizontal ellipsis.
    const QString title(200, QLatin1Char('x'));
    dialog.setDlgTitle(title);
    QVERIFY(dialog.fontMetrics().horizontalAdvance(dialog.getDlgTitle()) <= w / 2);
    QVERIFY(dialog.getDlgTitle().endsWith(QChar(0x2026)));
}

void tst_CutterControls::returnIsSwallowedEscapeCancels_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Return") << int(Qt::Key_Return) << false;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << false;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << true;
}

void tst_CutterControls::returnIsSwallowedEscapeCancels()
{
    QFETCH(int, key);
    QFETCH(bool, closes);
    auto chunk = make("a", 30, {{0, 10}});
    {
        QAudioCutterDlg dialog;
        dialog.setEditChunk(chunk.get());
        // Apply is made the default button, so a plain QDialog would accept on Return; this dialog
        // must not.
        dialog.applyButton()->setDefault(true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The working list is saved, then its first clip is shortened to 2 s, so that an
        // accidental save would show up in mediaInfoList.
        dialog.timeLineWgt()->saveMediaInfoList();
        chunk->tempMediaInfoList()->first()->setDuration(2000000);
        QTest::keyClick(&dialog, Qt::Key(key));
        QCOMPARE(dialog.isVisible(), !closes);
        // All three rows end Rejected; only Escape also hides the dialog.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    // Nothing reached the clip list either way.
    QCOMPARE(clipsOf(*chunk->mediaInfoList()), (QList<Clip>{{0, 10}}));
}

void tst_CutterControls::nextAndPreviousKeepEdits()
{
    auto a = make("a", 30);
    auto b = make("b", 30, {{0, 10}, {10, 10}, {20, 10}});
    auto c = make("c", 30, {{5, 5}});
    {
        QAudioCutterDlg dialog;
        // The next button emits its signal even before any chunk is set.
        QSignalSpy next(&dialog, &QAudioCutterDlg::emitNextChunk);
        dialog.nextButton()->click();
        QCOMPARE(next.count(), 1);
        QXBTimeLineWgt* page = dialog.timeLineWgt();
        QRNTimeLineWgt* timeline = page->TimeLineWgt();
        dialog.setEditChunk(a.get());
        QVERIFY(dialog.playAreaWgt()->isEnabled());
        page->onBtnCutBkChunk(); // at 0: nothing to split
        dialog.setEditChunk(b.get());
        std::vector<IBaseChunk*> sorted;
        timeline->trackItemChunkAt(timeline->trackItemCount() - 1)->getLocationSortList(sorted, true, false);
        // The second block, 10–20 s, is selected and deleted, leaving b with two blocks.
        timeline->trackViewView()->selectBlock(dynamic_cast<QMediaBlockChunk*>(sorted.at(1)), true);
        page->onBtnDeleteBkChunk();
        dialog.setEditChunk(c.get());
        // Switching to c and back to b keeps b's deletion in its working list.
        dialog.setEditChunk(b.get());
        QCOMPARE(clipsOf(*b->tempMediaInfoList()), (QList<Clip>{{0, 10}, {20, 10}}));
        // Each chunk is listed once, in the order first set, although b was set twice.
        QCOMPARE(dialog.editChunkList(), (QList<QCaptureMediaChunk*>{a.get(), b.get(), c.get()}));
        // Saving commits every chunk's working list: a had no clips and gets one whole 0–30 s
        // clip, b keeps its deletion, and c is unchanged.
        dialog.onBtnSave();
    }
    QCOMPARE(clipsOf(*a->mediaInfoList()), (QList<Clip>{{0, 30}}));
    QCOMPARE(clipsOf(*b->mediaInfoList()), (QList<Clip>{{0, 10}, {20, 10}}));
    QCOMPARE(clipsOf(*c->mediaInfoList()), (QList<Clip>{{5, 5}}));
}

// QTEST_MAIN runs the slots in declaration order; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(tst_CutterControls)
#include "tst_CutterControls.moc"
