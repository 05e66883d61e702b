/*
 * Drives QTrackView drag-and-drop tests by sending Qt drag enter, move, drop and leave events
 * straight to the view's viewport and checking the model, the undo stack and the view's signals
 * afterwards. DropFixture converts a time and a shown row into a viewport point. It can stand in
 * for the host by answering emitDropAddChunk with one block per comma-separated duration, keeping
 * them in `made`. The free helpers build file-URL or block mime payloads that the caller owns, and
 * create empty files in a temporary directory. Each test builds its own fixture, so no state is
 * shared between tests.
 */
#include "TimelineFixture.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackView.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QUrl>
#include <QtTest>

namespace {

const qint64 kSecond = TimelineFixture::kSecond;
const QString kBlockFormat = QStringLiteral("image/x-timeLine-block");

// The view's width holds 30 s at 100 px/s; shown rows: 0 reverse, 1 track 1, 2 track 0.
struct DropFixture : TimelineFixture
{
    // Parks the global cursor far off-screen so that code reading the real cursor position does
    // not see it over the timeline.
    DropFixture()
        : TimelineFixture(true, true, 3000, 300)
    {
        // The cursor stays away from the timeline unless a test puts it there.
        QCursor::setPos(QPoint(9000, 9000));
    }

    // Converts a timeline time and a shown row into viewport coordinates: the visible x of the
    // time minus the horizontal scroll, and the vertical centre of the row's rect.
    QPoint at(qint64 time, int row)
    {
        QTimelinePrivate* info = view()->TimelineInfo();
        return QPoint(info->timeConvertVisiblePos(time) - info->scrollValue(),
                      view()->visualRect(view()->model()->index(row, 0)).center().y());
    }

    // The host: a block drag carries durations in seconds, one block each.
    void hostMakesBlocks()
    {
        // Stands in for the host. For a payload of "3,2" the lambda makes two audio blocks, 3 s
        // and 2 s long, and appends them to `made` in payload order.
        QObject::connect(view(), &QTrackView::emitDropAddChunk, [this](QMimeData* mime) {
            for (const QByteArray& seconds : mime->data(kBlockFormat).split(',')) {
                made << widget()->addDragFileBlockChunk(seconds.toLongLong() * kSecond, BlockMediaAudio);
                // Gives each block a source duration equal to its block duration, so the block
                // starts fully untrimmed.
                made.last()->setSourceDoration(made.last()->getBlockDuration());
            }
        });
    }

    // Sends the event synchronously, so acceptance can be read as soon as the call returns. The
    // mime data stays owned by the caller and has to outlive the event.
    bool enter(QMimeData* mime, QPoint pos)
    {
        QDragEnterEvent event(pos, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view()->viewport(), &event);
        return event.isAccepted();
    }
    bool move(QMimeData* mime, QPoint pos)
    {
        QDragMoveEvent event(pos, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view()->viewport(), &event);
        return event.isAccepted();
    }
    bool drop(QMimeData* mime, QPoint pos)
    {
        QDropEvent event(pos, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view()->viewport(), &event);
        return event.isAccepted();
    }
    // A leave event carries no position or mime data; it only tells the view that the drag has
    // gone.
    void leave()
    {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(view()->viewport(), &event);
    }

    // Blocks created by the host lambda during a drag, in creation order. Tests index into it to
    // reach the first or second payload entry.
    QList<QMediaBlockChunk*> made;
};

// Returns a new mime object that the caller must own; the tests wrap it in QScopedPointer.
QMimeData* blockDrag(const QByteArray& seconds)
{
    auto* mime = new QMimeData;
    mime->setData(kBlockFormat, seconds);
    return mime;
}

QMimeData* fileDrag(const QStringList& paths)
{
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    mime->setUrls(urls);
    return mime;
}

// Creates an empty file and returns its full path. QFile closes on destruction, and the file stays
// in the directory until the QTemporaryDir is removed.
QString touch(const QTemporaryDir& dir, const QString& name)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    return file.fileName();
}

} // namespace

class tst_TrackViewDragDrop : public QObject
{
    Q_OBJECT

private slots:
    void suffixTest_data();
    void suffixTest();
    void fileDragAcceptance_data();
    void fileDragAcceptance();
    void fileDropPlacesHostBlocks();
    void emptyFileDragReportsNothing();
    void blockDragPlacement_data();
    void blockDragPlacement();
    void blockDragLeaveRemovesTemporaries();
    void blockDropIsOneUndoEvent();
    void deactivationEndsDrag();
    void fixedLengthDrop_data();
    void fixedLengthDrop();
    void headerForwarding();
    void effectFormatNeverDrops();
    void destroyedDuringDrag();
};

void tst_TrackViewDragDrop::suffixTest_data()
{
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("passes");

    // The `accepted` column is the view's accepted-suffix string and `passes` is the expected
    // IsSupportSuffix result. Taken together, the rows expect the suffix to be lowered before it
    // is matched against the list as given, a substring of a listed suffix to pass, an empty list
    // to accept everything, and a list of one blank to refuse everything.
    QTest::newRow("nothing set takes all") << QString() << QStringLiteral("ogg") << true;
    QTest::newRow("upper case suffix") << QStringLiteral(".mp3.wav") << QStringLiteral("MP3") << true;
    QTest::newRow("second suffix") << QStringLiteral(".mp3.wav") << QStringLiteral("wav") << true;
    QTest::newRow("other suffix") << QStringLiteral(".mp3.wav") << QStringLiteral("ogg") << false;
    QTest::newRow("part of a suffix") << QStringLiteral(".mp3.wav") << QStringLiteral("mp") << true;
    QTest::newRow("mixed case file") << QStringLiteral(".mp3") << QStringLiteral("Mp3") << true;
    QTest::newRow("upper case list") << QStringLiteral(".MP3") << QStringLiteral("Mp3") << false;
    QTest::newRow("no suffix") << QStringLiteral(".mp3") << QString() << false;
    QTest::newRow("a single blank") << QStringLiteral(" ") << QStringLiteral("mp3") << false;
}

void tst_TrackViewDragDrop::suffixTest()
{
    QFETCH(QString, accepted);
    QFETCH(QString, suffix);
    QFETCH(bool, passes);

    // No drag is needed here, so the plain fixture built with both flags false is enough.
    TimelineFixture fixture(false, false);
    fixture.view()->setDragFileFormat(accepted);
    QCOMPARE(fixture.view()->IsSupportSuffix(suffix), passes);
}

void tst_TrackViewDragDrop::fileDragAcceptance_data()
{
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<bool>("folders");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("kept");

    // In `names`, "/" stands for the temporary directory itself and a name starting with "missing"
    // is a path never created. `kept` is how many paths the view should report.
    QTest::newRow("as the cutter: nothing") << QStringLiteral(" ") << false
                                            << QStringList{QStringLiteral("a.wav"), QStringLiteral("/")} << 0;
    QTest::newRow("matching files") << QStringLiteral(".wav") << false
                                    << QStringList{QStringLiteral("a.wav"), QStringLiteral("b.ogg")} << 1;
    QTest::newRow("folder refused") << QString() << false << QStringList{QStringLiteral("/")} << 0;
    QTest::newRow("folder accepted") << QString() << true << QStringList{QStringLiteral("/"), QStringLiteral("b.ogg")}
                                     << 2;
    QTest::newRow("missing file") << QString() << false << QStringList{QStringLiteral("missing.wav")} << 0;
}

void tst_TrackViewDragDrop::fileDragAcceptance()
{
    QFETCH(QString, accepted);
    QFETCH(bool, folders);
    QFETCH(QStringList, names);
    QFETCH(int, kept);

    DropFixture fixture;
    fixture.view()->setDragFileFormat(accepted);
    fixture.view()->setdragDirEnable(folders);
    QTemporaryDir dir;
    QStringList paths;
    // Turns each symbolic name into a real path: the directory itself, a path inside it that is
    // never created, or a newly created empty file.
    for (const QString& name : names) {
        if (name == QLatin1String("/"))
            paths << dir.path();
        else if (name.startsWith(QLatin1String("missing")))
            paths << dir.filePath(name);
        else
            paths << touch(dir, name);
    }
    QScopedPointer<QMimeData> mime(fileDrag(paths));
    QSignalSpy dropped(fixture.view(), &QTrackView::emitDropFiles);

    // Enter and drop are expected to be accepted exactly when at least one path survives
    // filtering. Each check uses 25 s on the row of track 0.
    QCOMPARE(fixture.enter(mime.data(), fixture.at(25 * kSecond, 2)), kept > 0);
    QCOMPARE(fixture.drop(mime.data(), fixture.at(25 * kSecond, 2)), kept > 0);
    QCOMPARE(dropped.count(), kept > 0 ? 1 : 0);
    // When paths survive, the single emitDropFiles signal carries only the kept paths, so its list
    // length must equal `kept`.
    if (kept)
        QCOMPARE(dropped.at(0).at(0).toStringList().size(), kept);
}

// The host makes a block per file and finishes the drop through the widget.
void tst_TrackViewDragDrop::fileDropPlacesHostBlocks()
{
    DropFixture fixture;
    // An empty suffix string makes every file acceptable, so both .wav files pass.
    fixture.view()->setDragFileFormat(QString());
    QRNTimeLineWgt* wgt = fixture.widget();
    // The host adds one 2 s block per file and then calls dropFinishRefresh. The test relies on
    // that call to place the blocks and record the undo command.
    QObject::connect(fixture.view(), &QTrackView::emitDropFiles, [wgt](const QStringList& files) {
        for (int i = 0; i < files.size(); ++i)
            wgt->addDragFileBlockChunk(2 * kSecond, BlockMediaAudio);
        wgt->dropFinishRefresh();
    });
    QTemporaryDir dir;
    QScopedPointer<QMimeData> mime(fileDrag({touch(dir, QStringLiteral("a.wav")), touch(dir, QStringLiteral("b.wav"))}));
    QUndoStack* stack = wgt->undoManager()->undoStack();
    const int commands = stack->count();

    QVERIFY(fixture.enter(mime.data(), fixture.at(25 * kSecond, 2)));
    QVERIFY(fixture.move(mime.data(), fixture.at(26 * kSecond, 2)));
    QVERIFY(fixture.drop(mime.data(), fixture.at(26 * kSecond, 2)));

    QTrackItemChunk* track = fixture.track(0);
    QCOMPARE(track->getChildrenCount(), 4);
    // The drop lands at 26 s, so the two 2 s blocks sit at 26 s and 28 s, one after the other.
    // That makes the last node start at 28 s.
    QCOMPARE(track->getLastLocationNode()->getBlockStartTime(), 28 * kSecond);
    QCOMPARE(fixture.manager()->getBlockChunkSelectCount(), 2);
    // The whole drop, both blocks together, adds exactly one undo command.
    QCOMPARE(stack->count(), commands + 1);
    QCOMPARE(stack->text(commands), QStringLiteral("drag add outside medias"));
}

// A drag without paths after one with paths reports nothing and cannot be dropped.
void tst_TrackViewDragDrop::emptyFileDragReportsNothing()
{
    DropFixture fixture;
    fixture.view()->setDragFileFormat(QString());
    QSignalSpy dropped(fixture.view(), &QTrackView::emitDropFiles);
    QTemporaryDir dir;
    QScopedPointer<QMimeData> first(fileDrag({touch(dir, QStringLiteral("a.wav"))}));
    QVERIFY(fixture.enter(first.data(), fixture.at(25 * kSecond, 2)));
    // The leave ends the first drag, so the second enter starts fresh rather than reusing the
    // earlier paths.
    fixture.leave();

    QScopedPointer<QMimeData> empty(new QMimeData);
    empty->setUrls({});
    // Gives the mime data a uri-list format with no content, so the format alone must not be
    // enough for the view to accept it.
    empty->setData(QStringLiteral("text/uri-list"), QByteArray());
    QVERIFY(!fixture.enter(empty.data(), fixture.at(25 * kSecond, 2)));
    QVERIFY(!fixture.drop(empty.data(), fixture.at(25 * kSecond, 2)));
    QCOMPARE(dropped.count(), 0);
}

// A 3 s block dragged in over a shown row at a time.
void tst_TrackViewDragDrop::blockDragPlacement_data()
{
    QTest::addColumn<qint64>("time");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("track");

    // `track` is the track the block should land on, with -1 meaning a newly appended track. The
    // rows move left in time until first track 0 and then track 1 are occupied at the dropped 3 s
    // range.
    QTest::newRow("free range on track 0") << 22 * kSecond << 2 << 0;
    QTest::newRow("track 0 taken, track 1 above free") << 16 * kSecond << 2 << 1;
    QTest::newRow("both taken: a new track") << 12 * kSecond << 2 << -1;
}

void tst_TrackViewDragDrop::blockDragPlacement()
{
    QFETCH(qint64, time);
    QFETCH(int, row);
    QFETCH(int, track);

    DropFixture fixture;
    fixture.hostMakesBlocks();
    const int tracks = fixture.manager()->getTrackCount();
    QScopedPointer<QMimeData> mime(blockDrag("3"));

    QVERIFY(fixture.enter(mime.data(), fixture.at(time, row)));

    // The block exists right after the enter event, so the view asks the host for blocks as soon
    // as the drag enters.
    QCOMPARE(fixture.made.size(), 1);
    QMediaBlockChunk* block = fixture.made.first();
    // A new track is expected at index `tracks` among the track chunks, which is the slot just
    // past the tracks that existed before the drag.
    QTreeNode* expected = track >= 0 ? static_cast<QTreeNode*>(fixture.track(track))
                                     : fixture.manager()->trackChunks()->getChildren(tracks);
    QCOMPARE(block->getParent(), expected);
    QCOMPARE(fixture.manager()->getTrackCount(), tracks + (track < 0 ? 1 : 0));
    QCOMPARE(block->getBlockStartTime(), time);
    // During the drag the block is already placed, selected (check state 2) and marked as
    // dragging.
    QCOMPARE(block->GetCheck(), 2);
    QVERIFY(block->getIsDraging());
}

void tst_TrackViewDragDrop::blockDragLeaveRemovesTemporaries()
{
    DropFixture fixture;
    fixture.hostMakesBlocks();
    const int tracks = fixture.manager()->getTrackCount();
    const int blocks = fixture.manager()->getBlockChunkCount();
    QSignalSpy left(fixture.view(), &QTrackView::emitDragLeave);
    QScopedPointer<QMimeData> mime(blockDrag("3,2"));

    // At 12 s both tracks are taken, so entering creates one temporary track that holds both
    // payload blocks.
    QVERIFY(fixture.enter(mime.data(), fixture.at(12 * kSecond, 2)));
    QCOMPARE(fixture.manager()->getTrackCount(), tracks + 1);
    QCOMPARE(fixture.manager()->getBlockChunkCount(), blocks + 2);
    QVERIFY(fixture.move(mime.data(), fixture.at(13 * kSecond, 2)));
    // Leaving must undo everything the enter created: both blocks and the temporary track. The
    // view must also stop reporting an operation in progress.
    fixture.leave();

    QCOMPARE(left.count(), 1);
    QCOMPARE(fixture.manager()->getTrackCount(), tracks);
    QCOMPARE(fixture.manager()->getBlockChunkCount(), blocks);
    QVERIFY(!fixture.view()->getIsOperating());
}

void tst_TrackViewDragDrop::blockDropIsOneUndoEvent()
{
    DropFixture fixture;
    fixture.hostMakesBlocks();
    QSignalSpy finished(fixture.view(), &QTrackView::emitFinishDrop);
    QUndoStack* stack = fixture.widget()->undoManager()->undoStack();
    const int commands = stack->count();
    QScopedPointer<QMimeData> mime(blockDrag("3,2"));

    // At 22 s track 0 is free, so the 3 s block lands at 22 s and the 2 s block follows it at 25
    // s.
    QVERIFY(fixture.enter(mime.data(), fixture.at(22 * kSecond, 2)));
    QVERIFY(fixture.drop(mime.data(), fixture.at(22 * kSecond, 2)));

    QCOMPARE(finished.count(), 1);
    QCOMPARE(fixture.made.at(0)->getParent(), static_cast<QTreeNode*>(fixture.track(0)));
    QCOMPARE(fixture.made.at(1)->getBlockStartTime(), 25 * kSecond);
    QVERIFY(!fixture.made.at(0)->getIsDraging());
    QCOMPARE(stack->count(), commands + 1);
    QCOMPARE(stack->text(commands), QStringLiteral("drag add inside medias"));
    // The single undo command groups three child commands.
    QCOMPARE(stack->command(commands)->childCount(), 3);
    // A later leave leaves the dropped blocks alone.
    fixture.leave();
    QCOMPARE(fixture.track(0)->getChildrenCount(), 4);
}

void tst_TrackViewDragDrop::deactivationEndsDrag()
{
    DropFixture fixture;
    fixture.hostMakesBlocks();
    const int tracks = fixture.manager()->getTrackCount();
    QScopedPointer<QMimeData> mime(blockDrag("3"));
    QVERIFY(fixture.enter(mime.data(), fixture.at(12 * kSecond, 2)));
    QCOMPARE(fixture.manager()->getTrackCount(), tracks + 1);

    // A window deactivation sent to the view itself, not its viewport, must cancel the running
    // drag.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(fixture.view(), &deactivate);

    QCOMPARE(fixture.manager()->getTrackCount(), tracks);
    // Only the fixture's own four blocks remain, so the dragged block has been removed along with
    // its temporary track.
    QCOMPARE(fixture.manager()->getBlockChunkCount(), 4);
}

// A 10 s block dropped into a 60 s timeline (a start at the end itself is refused by the same
// fitting, tested with adding).
void tst_TrackViewDragDrop::fixedLengthDrop_data()
{
    QTest::addColumn<qint64>("time");
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<bool>("placed");

    // `maximum` is passed to setMaximumDuration on the dropped 10 s block, and `placed` says
    // whether the block should get a parent.
    QTest::newRow("at 55 s: cut to 5 s") << 55 * kSecond << qint64(0) << true;
    QTest::newRow("maximum 10 s at 55 s: refused") << 55 * kSecond << 10 * kSecond << false;
}

void tst_TrackViewDragDrop::fixedLengthDrop()
{
    QFETCH(qint64, time);
    QFETCH(qint64, maximum);
    QFETCH(bool, placed);

    DropFixture fixture;
    fixture.widget()->setTimelineFixedMode(60 * kSecond);
    // Unlike hostMakesBlocks, this handler ignores the payload and always makes one 10 s block
    // carrying the row's maximum duration.
    QObject::connect(fixture.view(), &QTrackView::emitDropAddChunk, [&](QMimeData*) {
        QMediaBlockChunk* block = fixture.widget()->addDragFileBlockChunk(10 * kSecond, BlockMediaAudio);
        block->setMaximumDuration(maximum);
        fixture.made << block;
    });
    QScopedPointer<QMimeData> mime(blockDrag("10"));
    QTimelinePrivate* info = fixture.view()->TimelineInfo();
    // Scroll the drop time into the view.
    QAbstractSlider* bar = fixture.view()->viewHScrollBar();
    // Scrolls so that the drop time ends up about 2000 px into the viewport, well inside its
    // width.
    bar->setValue(static_cast<int>(info->timeConvertPos(time)) - 2000);
    QPoint pos(static_cast<int>(info->timeConvertPos(time)) - info->scrollValue(), fixture.at(0, 2).y());
    // The first pixel at or after the time.
    while (info->PosConvertTime(pos.x() + info->scrollValue()) < time)
        pos.rx() += 1;
    // If the stepped position still falls outside the viewport, the test skips instead of dropping
    // at a wrong place.
    if (pos.x() < 0 || pos.x() >= fixture.view()->viewport()->width())
        QSKIP("the drop time cannot be scrolled into the view");
    const qint64 dropped = info->PosConvertTime(pos.x() + info->scrollValue());
    // The stepped pixel may overshoot the target, but by less than a hundredth of a second.
    QVERIFY(dropped - time < kSecond / 100);
    QVERIFY(fixture.enter(mime.data(), pos));
    QMediaBlockChunk* block = fixture.made.first();
    QCOMPARE(block->getParent() != nullptr, placed);
    if (!placed)
        return;
    // Cut back at the end: about 5 s left, the rest trimmed off the right.
    QCOMPARE(block->getBlockStartTime() + block->getBlockDuration(), 60 * kSecond);
    QCOMPARE(block->getTrimRightTimeLeng(), 10 * kSecond - block->getBlockDuration());
    QVERIFY(qAbs(block->getBlockDuration() - 5 * kSecond) < kSecond / 100);
}

// A drag crossing from the view onto the header and back goes on as one drag.
void tst_TrackViewDragDrop::headerForwarding()
{
    DropFixture fixture;
    fixture.hostMakesBlocks();
    QSignalSpy entered(fixture.view(), &QTrackView::emitDragEnter);
    QScopedPointer<QMimeData> mime(blockDrag("3"));
    // The first enter creates the block. The header enter and the second view enter must reuse it
    // instead of starting a new drag.
    QVERIFY(fixture.enter(mime.data(), fixture.at(22 * kSecond, 2)));

    QDragEnterEvent onHeader(QPoint(5, fixture.at(0, 2).y()), Qt::CopyAction, mime.data(), Qt::LeftButton,
                             Qt::NoModifier);
    // Sends the enter event to the view's header handler directly, at x 5 on track 0's row.
    fixture.view()->dragEnterHeadViewEvent(&onHeader);
    QVERIFY(onHeader.isAccepted());
    QVERIFY(fixture.enter(mime.data(), fixture.at(23 * kSecond, 2)));

    QCOMPARE(entered.count(), 1);
    QCOMPARE(fixture.made.size(), 1);
    // Track 0 gains only the one dragged block, so the re-entry does not duplicate it.
    QCOMPARE(fixture.track(0)->getChildrenCount(), 3);
}

void tst_TrackViewDragDrop::effectFormatNeverDrops()
{
    DropFixture fixture;
    QScopedPointer<QMimeData> mime(new QMimeData);
    mime->setData(QStringLiteral("image/x-timeLine-effect"), "blur");
    // The effect format is accepted on enter, yet both move and drop are refused.
    QVERIFY(fixture.enter(mime.data(), fixture.at(22 * kSecond, 2)));
    QVERIFY(!fixture.move(mime.data(), fixture.at(23 * kSecond, 2)));
    QVERIFY(!fixture.drop(mime.data(), fixture.at(23 * kSecond, 2)));
}

// The listed blocks of a running drag go with the view, each deleted once.
void tst_TrackViewDragDrop::destroyedDuringDrag()
{
    // Mode 0 and mode 1 are the two BlockOperateMode values, and each builds and deletes its own
    // fixture.
    for (int mode = 0; mode < 2; ++mode) {
        auto* fixture = new DropFixture;
        fixture->view()->setBlockOperateMode(static_cast<QTrackView::BlockOperateMode>(mode));
        fixture->hostMakesBlocks();
        QScopedPointer<QMimeData> mime(blockDrag("3,2"));
        QVERIFY(fixture->enter(mime.data(), fixture->at(12 * kSecond, 2)));
        QVERIFY(fixture->move(mime.data(), fixture->at(14 * kSecond, 2)));
        // Direct mode places the blocks, ghost mode their ghosts.
        QCOMPARE(fixture->manager()->getBlockChunkCount(), 6);
        // Deleting the fixture mid-drag tears down the view while its drag still holds blocks. The
        // test passes only if that teardown completes.
        delete fixture;
    }
}

QTEST_MAIN(tst_TrackViewDragDrop)
#include "tst_TrackViewDragDrop.moc"
