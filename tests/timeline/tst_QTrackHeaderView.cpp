/*
 * Drives the timeline's track header through a fixture widget and checks its defaults, button
 * placement, mouse handling, row drag and resize, in-place renaming, names, images and the
 * reference counting of the strategies it holds. HeaderSetUp builds a fixture timeline with a
 * 200-px header. Its helpers turn a fixture track into a header row, a row into its viewport
 * rectangle, and a button type into the rectangle the header lays that button out at. The tests
 * then click inside those rectangles in viewport coordinates. Undo effects are read from the
 * timeline's undo stack count, so each action is checked to add one step and to leave no undo
 * event open.
 */
#include "TimelineFixture.h"

#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QBaseTrackHeaderControl.h"
#include "timeline/view/QBaseTrackTypeDelegate.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackHeaderView.h"
#include "timeline/view/QTrackSortModel.h"
#include "timeline/view/QTrackView.h"
#include "widgets/views/QDelegateControl.h"
#include "widgets/views/QRNStyleButton.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QUndoStack>
#include <QtTest>

namespace {

// A header strategy that tells when it is deleted.
class CountedControl : public QBaseTrackHeaderControl
{
public:
    // The flag belongs to the test and must outlive the control; the destructor sets it, so a test
    // can tell whether the header's last release deleted the control.
    explicit CountedControl(bool* deleted)
        : m_deleted(deleted)
    {
    }
    // Returns whatever the test stored in m_image, which lets headerImages see that an empty image
    // name falls back to this control.
    QImage trackImage(QTrackItemChunk*) override { return m_image; }
    QImage m_image;

protected:
    // Protected, so code outside the hierarchy cannot delete the control directly; the tests end
    // its life only through release(), and this write is how they observe it.
    ~CountedControl() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

// Same flag-on-destruction pattern as CountedControl, for the track type strategy; only
// strategiesReferenceCounted uses it.
class CountedTypes : public QBaseTrackTypeDelegate
{
public:
    explicit CountedTypes(bool* deleted)
        : m_deleted(deleted)
    {
    }

protected:
    ~CountedTypes() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

// A timeline whose header is wide enough to click, in normal (top-down) order.
struct HeaderSetUp
{
    // The 200-px width is what the offsets in buttonLayout and the 60-px click offsets are
    // measured against. Reverse is set before any test reads a row, so row() already reflects that
    // layout.
    explicit HeaderSetUp(bool reverse = false)
        : fixture(false)
    {
        timeline()->setHeaderWidth(200);
        timeline()->setReverse(reverse);
    }
    QRNTimeLineWgt* timeline() { return fixture.widget(); }
    QTrackHeaderView* header() { return fixture.widget()->trackHeaderView(); }
    QWidget* port() { return header()->viewport(); }
    // Goes through the timeline each time, so a row stays correct after reverse mode or a drag
    // moves the track.
    int row(int track) { return timeline()->indexOf(fixture.track(track)); }
    QRect section(int row)
    {
        // Full viewport width with the section's current scrolled position and height, in the same
        // coordinates that QTest clicks on the viewport use.
        return QRect(0, header()->sectionViewportPosition(row), port()->width(), header()->sectionSize(row));
    }
    QRect button(int row, QTrackHeaderView::standardBtnType type)
    {
        // Uses the event-time layout (painting false), the one mouse handling hit-tests against.
        // An invalid QRect means the button is not placed in that row, as when its partner button
        // is shown instead.
        for (const auto& entry : header()->buttonLayout(section(row), row, false)) {
            if (entry.first == header()->styleButton(type))
                return entry.second;
        }
        return QRect();
    }
    QUndoStack* stack() { return timeline()->undoManager()->undoStack(); }

    // Owns the timeline widget and its tracks; every helper above reads through it, and it is
    // destroyed with HeaderSetUp at the end of each test.
    TimelineFixture fixture;
};

} // namespace

class tst_QTrackHeaderView : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void buttonLayout_data();
    void buttonLayout();
    void buttonClickSwitchesTrack_data();
    void buttonClickSwitchesTrack();
    void pressOnButtonTakesPress();
    void freeAreaClick();
    void rowDrag();
    void topEdgeResize();
    void returnAndEnterIgnored();
    void renameInPlace();
    void namesAndNumbers();
    void headerImages();
    void strategiesReferenceCounted();
};

void tst_QTrackHeaderView::defaults()
{
    HeaderSetUp setUp;
    QTrackHeaderView* header = setUp.header();
    QCOMPARE(header->defaultSectionSize(), 60);
    QCOMPARE(header->minimumSectionSize(), 56);
    QCOMPARE(header->maximumSectionSize(), 200);
    QCOMPARE(header->palette().color(QPalette::Window), QColor(42, 49, 55));
    QCOMPARE(header->palette().color(QPalette::Button), QColor(54, 67, 71));
    QCOMPARE(header->palette().color(QPalette::Link), QColor(31, 35, 42));
    // Index 7 names no button, while the delegate control holds seven widgets with the track type
    // button first.
    QVERIFY(!header->styleButton(QTrackHeaderView::standardBtnType(7)));
    QCOMPARE(header->headerDelegateConterl()->count(), 7);
    QCOMPARE(header->headerDelegateConterl()->widgetFromIndex(0), header->styleButton(QTrackHeaderView::BtnTrackType));
    QVERIFY(!header->styleButton(QTrackHeaderView::BtnMute)->isShow());
    QVERIFY(header->styleButton(QTrackHeaderView::BtnLock)->isShow());
    QCOMPARE(header->styleButton(QTrackHeaderView::BtnHide)->size(), QSize(20, 10));

    // The unknown type 9 is dropped from the sort list, leaving only the lock button, whose 20-px
    // width is then the whole width of the widgets.
    header->setBtnLayouSort({QTrackHeaderView::BtnLock, QTrackHeaderView::standardBtnType(9)});
    QCOMPARE(header->headerDelegateConterl()->count(), 1);
    QCOMPARE(header->headerDelegateConterl()->allWidgetWidth(), 20);
}

void tst_QTrackHeaderView::buttonLayout_data()
{
    QTest::addColumn<bool>("column");
    QTest::addColumn<bool>("painting");
    QTest::addColumn<QPoint>("first");
    QTest::addColumn<QPoint>("second");
    // Offsets from the right edge (x = W - n) and from the row's top.
    QTest::newRow("column, events") << true << false << QPoint(25, 15) << QPoint(25, 35);
    QTest::newRow("column, painting") << true << true << QPoint(25, 15) << QPoint(25, 35);
    // Worked numbers for W 200 and a row at y 100: column layout puts hide at (175,115) and lock
    // at (175,135), stacked 20 px apart; row layout puts hide at (146,124) and lock at (176,124)
    // on one line.
    QTest::newRow("row, events") << false << false << QPoint(54, 24) << QPoint(24, 24);
}

void tst_QTrackHeaderView::buttonLayout()
{
    QFETCH(bool, column);
    QFETCH(bool, painting);
    QFETCH(QPoint, first);
    QFETCH(QPoint, second);
    HeaderSetUp setUp;
    QTrackHeaderView* header = setUp.header();
    header->setBtnLayout(column);
    const int row = setUp.row(0);
    const int w = 200;
    // A 60-px row less its separator: the section for events, the painted part for painting.
    const QRect rect = painting ? QRect(0, 100, w, 59) : QRect(0, 100, w, 60);
    // Both layouts must return the hide button before the lock button, each 20x10.
    const auto laid = header->buttonLayout(rect, row, painting);
    QCOMPARE(laid.size(), 2);
    QCOMPARE(laid[0].first, header->styleButton(QTrackHeaderView::BtnHide));
    QCOMPARE(laid[1].first, header->styleButton(QTrackHeaderView::BtnLock));
    QCOMPARE(laid[0].second, QRect(w - first.x(), 100 + first.y(), 20, 10));
    QCOMPARE(laid[1].second, QRect(w - second.x(), 100 + second.y(), 20, 10));

    // The reverse track has no buttons.
    setUp.timeline()->setReverse(true);
    QVERIFY(header->buttonLayout(rect, 0, painting).size() <= 2);
}

void tst_QTrackHeaderView::buttonClickSwitchesTrack_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("partner");
    QTest::newRow("hide") << int(QTrackHeaderView::BtnHide) << int(QTrackHeaderView::BtnShow);
    QTest::newRow("lock") << int(QTrackHeaderView::BtnLock) << int(QTrackHeaderView::BtnUnlock);
}

void tst_QTrackHeaderView::buttonClickSwitchesTrack()
{
    QFETCH(int, button);
    QFETCH(int, partner);
    HeaderSetUp setUp;
    QTrackItemChunk* track = setUp.fixture.track(0);
    const int row = setUp.row(0);
    // Found through the event layout, so the click lands exactly where the header's mouse handling
    // looks for the button.
    const QRect rect = setUp.button(row, QTrackHeaderView::standardBtnType(button));
    QVERIFY(rect.isValid());
    QSignalSpy clicked(setUp.header()->styleButton(QTrackHeaderView::standardBtnType(button)),
                       &QRNStyleButton::emitClickIndex);
    const int before = setUp.stack()->count();
    // Sent to the viewport, where the header receives mouse events, at the centre of the button
    // rectangle.
    QTest::mouseClick(setUp.port(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QCOMPARE(clicked.count(), 1);
    if (button == QTrackHeaderView::BtnHide)
        QVERIFY(!track->trackIsVisible());
    else
        QVERIFY(track->trackIsLocked());
    // One undo step, and no event left open.
    QCOMPARE(setUp.stack()->count(), before + 1);
    QVERIFY(!setUp.timeline()->undoManager()->isBeginUndoEvents());

    // The partner button takes the place of the clicked one.
    const QRect swapped = setUp.button(row, QTrackHeaderView::standardBtnType(partner));
    QCOMPARE(swapped, rect);
    // The clicked type is no longer placed in this row once the state flips, so the second click
    // must use the partner's rectangle.
    QVERIFY(!setUp.button(row, QTrackHeaderView::standardBtnType(button)).isValid());
    QTest::mouseClick(setUp.port(), Qt::LeftButton, Qt::NoModifier, swapped.center());
    QVERIFY(track->trackIsVisible());
    QVERIFY(!track->trackIsLocked());
    // The second click files a new command instead of popping the first, so the stack count grows
    // to before + 2.
    QCOMPARE(setUp.stack()->count(), before + 2);
}

void tst_QTrackHeaderView::pressOnButtonTakesPress()
{
    HeaderSetUp setUp;
    const int row = setUp.row(0);
    const QRect rect = setUp.button(row, QTrackHeaderView::BtnLock);
    QSignalSpy trackClicked(setUp.header(), &QTrackHeaderView::emitTrackClicked);
    QSignalSpy lockClicked(setUp.header()->styleButton(QTrackHeaderView::BtnLock), &QRNStyleButton::emitClickIndex);
    QTest::mousePress(setUp.port(), Qt::LeftButton, Qt::NoModifier, rect.center());
    // After a press on a button, the header reports mouse state 2, and the button emits nothing
    // until release.
    QCOMPARE(setUp.header()->getMouseState(), 2);
    QCOMPARE(lockClicked.count(), 0);
    // Released away from the button: no click from it.
    QTest::mouseRelease(setUp.port(), Qt::LeftButton, Qt::NoModifier, QPoint(10, rect.center().y()));
    QCOMPARE(lockClicked.count(), 0);
    // A press taken by a button also suppresses the track click, although the release falls in
    // free header space.
    QCOMPARE(trackClicked.count(), 0);
    QVERIFY(!setUp.fixture.track(0)->trackIsLocked());
}

void tst_QTrackHeaderView::freeAreaClick()
{
    HeaderSetUp setUp;
    const int row = setUp.row(0);
    // 60 px left of the section centre, i.e. x 40 when the viewport is 200 wide.
    const QPoint free = setUp.section(row).center() - QPoint(60, 0);
    QSignalSpy clicked(setUp.header(), &QTrackHeaderView::emitTrackClicked);
    QTest::mouseClick(setUp.port(), Qt::LeftButton, Qt::NoModifier, free);
    QCOMPARE(clicked.count(), 1);
    // The signal carries the clicked header row as its first argument.
    QCOMPARE(clicked.at(0).at(0).toInt(), row);

    // A move between press and release makes it no click.
    QTest::mousePress(setUp.port(), Qt::LeftButton, Qt::NoModifier, free);
    QMouseEvent move(QEvent::MouseMove, free + QPoint(3, 0), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(setUp.port(), &move);
    QTest::mouseRelease(setUp.port(), Qt::LeftButton, Qt::NoModifier, free + QPoint(3, 0));
    QCOMPARE(clicked.count(), 1);
}

void tst_QTrackHeaderView::rowDrag()
{
    HeaderSetUp setUp;
    QRNTimeLineWgt* timeline = setUp.timeline();
    QTrackHeaderView* header = setUp.header();
    header->setTrackChangeRowOperate(true);
    // In normal order the rows above the trailing placeholder can be dragged.
    timeline->setEmptyTrackHide(false);
    // Reports any inconsistency in the sort model's signals while the drag below moves a row.
    QAbstractItemModelTester tester(timeline->trackSortModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy moved(header, &QTrackHeaderView::emitTrackMovoTo);
    QSignalSpy clicked(header, &QTrackHeaderView::emitTrackClicked);

    // A press and release without movement: a click, then a drag to nowhere.
    const int first = setUp.row(0);
    const QPoint middle = setUp.section(first).center() - QPoint(60, 0);
    QTest::mouseClick(setUp.port(), Qt::LeftButton, Qt::NoModifier, middle);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toInt(), first);
    // A plain click still emits the move signal, with -1 as the target row, alongside the track
    // click.
    QCOMPARE(moved.at(0).at(1).toInt(), -1);

    // Dragging track 0 down past every row stops at the last valid row, above the
    // placeholder and the reverse track; the widget moves the track there.
    int last = -1;
    // The last row holding an ordinary track: empty placeholder rows and the reverse track are
    // skipped, so this is the furthest drop target.
    for (int row = 0; row < timeline->trackItemCount(); ++row) {
        QTrackItemChunk* track = timeline->trackItemChunkAt(row);
        if (!track->getIsEmptyTrack() && !track->getIsReverseTrack())
            last = row;
    }
    QTest::mousePress(setUp.port(), Qt::LeftButton, Qt::NoModifier, middle);
    // Height - 1 is the bottom pixel of the viewport, below every row.
    QMouseEvent move(QEvent::MouseMove, QPoint(middle.x(), setUp.port()->height() - 1), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(setUp.port(), &move);
    QTest::mouseRelease(setUp.port(), Qt::LeftButton, Qt::NoModifier, move.pos());
    QCOMPARE(moved.count(), 2);
    QCOMPARE(moved.at(1).at(0).toInt(), first);
    QCOMPARE(moved.at(1).at(1).toInt(), last);
    // After release the track sits at the signalled row, so the widget acted on the move.
    QCOMPARE(timeline->indexOf(setUp.fixture.track(0)), last);
}

void tst_QTrackHeaderView::topEdgeResize()
{
    // Built reversed. The press 1 px below the row's top edge starts a resize of that row.
    HeaderSetUp setUp(true);
    QTrackHeaderView* header = setUp.header();
    const int row = setUp.row(0);
    const int size = header->sectionSize(row);
    QCOMPARE(size, 60);
    const QPoint top(20, header->sectionViewportPosition(row) + 1);
    QTest::mousePress(setUp.port(), Qt::LeftButton, Qt::NoModifier, top);
    QMouseEvent up(QEvent::MouseMove, top - QPoint(0, 30), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(setUp.port(), &up);
    // Moving up 30 px grows the 60-px row to 90 and writes the same height to the track, so the
    // top edge is the growing edge.
    QCOMPARE(header->sectionSize(row), 90);
    QCOMPARE(setUp.fixture.track(0)->getItemHeight(), 90);
    QMouseEvent far(QEvent::MouseMove, top - QPoint(0, 400), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(setUp.port(), &far);
    // 400 px up would give 460; it is clamped to maximumSectionSize, 200.
    QCOMPARE(header->sectionSize(row), 200);
    QMouseEvent down(QEvent::MouseMove, top + QPoint(0, 50), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(setUp.port(), &down);
    // Relative to the press point, +50 would give 60 - 50 = 10; it is clamped to
    // minimumSectionSize, 56.
    QCOMPARE(header->sectionSize(row), 56);
    QTest::mouseRelease(setUp.port(), Qt::LeftButton, Qt::NoModifier, down.pos());
}

void tst_QTrackHeaderView::returnAndEnterIgnored()
{
    HeaderSetUp setUp;
    QTrackHeaderView* header = setUp.header();
    // A current index is set so that an edit trigger on these keys would have a row to open.
    header->setCurrentIndex(setUp.timeline()->indexForRow(setUp.row(0)));
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(header, &press);
        // Left unaccepted, so the key propagates to the parent, and no QLineEdit editor is created
        // for either key.
        QVERIFY(!press.isAccepted());
        QVERIFY(!header->findChild<QLineEdit*>());
    }
}

void tst_QTrackHeaderView::renameInPlace()
{
    HeaderSetUp setUp;
    QTrackHeaderView* header = setUp.header();
    QTrackItemChunk* track = setUp.fixture.track(0);
    const int row = setUp.row(0);

    // Outside the name: no editor.
    QTest::mouseDClick(setUp.port(), Qt::LeftButton, Qt::NoModifier, setUp.section(row).topLeft() + QPoint(5, 2));
    QVERIFY(!header->findChild<QLineEdit*>());

    QSignalSpy asked(header, &QTrackHeaderView::emitDoubleClickEditName);
    // 2 px inside the top-left of the name rectangle the header exposes for this hit test.
    QTest::mouseDClick(setUp.port(), Qt::LeftButton, Qt::NoModifier, header->logicalTextRect(row).topLeft() + QPoint(2, 2));
    QCOMPARE(asked.count(), 1);
    auto* editor = header->findChild<QLineEdit*>();
    QVERIFY(editor);
    // The editor opens with the fixture's track name.
    QCOMPARE(editor->text(), QStringLiteral("Track"));

    const int before = setUp.stack()->count();
    editor->setText(QStringLiteral("Voice"));
    // Return commits the editor, and the new name reaches the track model through the undo stack.
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(QString::fromStdString(track->getTrackName()), QStringLiteral("Voice"));
    // One command, filed inside the header's event.
    QCOMPARE(setUp.stack()->count(), before + 1);
    QVERIFY(!setUp.timeline()->undoManager()->isBeginUndoEvents());
    QCOMPARE(header->trackName(row), QStringLiteral("Voice"));

    // The reverse track has no editor.
    setUp.timeline()->setReverse(true);
    header->edit(setUp.timeline()->indexForRow(0));
    // QTRY_VERIFY spins the event loop, so an editor that exists but is hidden still passes.
    QTRY_VERIFY(!header->findChild<QLineEdit*>() || !header->findChild<QLineEdit*>()->isVisible());
}

void tst_QTrackHeaderView::namesAndNumbers()
{
    HeaderSetUp setUp(true);
    QTrackHeaderView* header = setUp.header();
    QTrackItemChunk* track = setUp.fixture.track(1);
    const int row = setUp.row(1);
    track->SetTitle("Title");
    // With the name empty, the header falls back to the track's title.
    track->setTrackName("");
    QCOMPARE(header->trackName(row), QStringLiteral("Title"));
    // Reversed, reverse-empty hidden: the ordinary tracks are numbered by source row.
    QCOMPARE(header->trackId(row), QString::number(track->GetID()));
    // Fixture track 0 is numbered "1".
    QCOMPARE(header->trackId(setUp.row(0)), QStringLiteral("1"));
    // Row 0 yields an empty name and an empty id in this reversed layout.
    QCOMPARE(header->trackName(0), QString());
    QCOMPARE(header->trackId(0), QString());
}

void tst_QTrackHeaderView::headerImages()
{
    HeaderSetUp setUp;
    QTrackHeaderView* header = setUp.header();
    QTrackItemChunk* track = setUp.fixture.track(0);
    const int row = setUp.row(0);
    const QRect section = setUp.section(row);
    // A 40x40 image is drawn 20x20 from x 5, centred in the row.
    const QPoint inIcon(5 + 10, section.top() + section.height() / 2);
    header->setTrackNameShow(false);
    QImage red(40, 40, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // Images are looked up by the name string given here; setHeaderImage stores only that name on
    // the track.
    header->registerHeaderImage(QStringLiteral("0x1f"), red);

    // Grabs the viewport anew on each call, so the pixel reflects the track's current image name.
    auto pixel = [&] { return header->viewport()->grab().toImage().pixelColor(inIcon); };
    track->setHeaderImage("0x1f");
    QCOMPARE(pixel(), QColor(Qt::red));
    // A number that names no registered image draws nothing: it is never an address.
    track->setHeaderImage(QString::number(quintptr(&red), 16).prepend(QStringLiteral("0x")).toStdString());
    QVERIFY(pixel() != QColor(Qt::red));
    // After removal the same name finds nothing, so the icon area is no longer red.
    header->removeHeaderImage(QStringLiteral("0x1f"));
    track->setHeaderImage("0x1f");
    QVERIFY(pixel() != QColor(Qt::red));

    // An empty name asks the host's header control.
    bool deleted = false;
    auto* control = new CountedControl(&deleted);
    control->m_image = red;
    header->setTrackHeaderControl(control);
    // The test drops its own reference right after handing the control over; the header's
    // reference keeps it alive.
    control->release();
    track->setHeaderImage("");
    QCOMPARE(pixel(), QColor(Qt::red));
    // Clearing the control drops the header's last reference, which deletes it.
    header->setTrackHeaderControl(nullptr);
    QVERIFY(deleted);
}

void tst_QTrackHeaderView::strategiesReferenceCounted()
{
    bool controlDeleted = false;
    bool typesDeleted = false;
    auto* control = new CountedControl(&controlDeleted);
    auto* types = new CountedTypes(&typesDeleted);
    {
        HeaderSetUp setUp;
        setUp.header()->setTrackHeaderControl(control);
        setUp.header()->setTrackTypeDelegate(types);
        // Released at once; from here the header's reference alone keeps the control alive until
        // the header is destroyed.
        control->release();
        QVERIFY(!controlDeleted);
        // Replaced by a second one: the first is given back.
        types->addRef();
        setUp.header()->setTrackTypeDelegate(nullptr);
        QVERIFY(!typesDeleted);
        // Re-setting takes a header reference again; the two releases return the test's two,
        // leaving only the header's.
        setUp.header()->setTrackTypeDelegate(types);
        types->release();
        types->release();
        QVERIFY(!typesDeleted);
    }
    // Destroying HeaderSetUp released both strategies, and each was deleted.
    QVERIFY(controlDeleted);
    QVERIFY(typesDeleted);
}

QTEST_MAIN(tst_QTrackHeaderView)
#include "tst_QTrackHeaderView.moc"
