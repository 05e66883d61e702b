/*
 * Tests the split button, which is a cut event filter on the track view's viewport together with
 * the button widget it draws at the playhead. CutFixture builds a timeline with the button enabled
 * at 7 s and gives it a four-frame strip of flat colours, so a test can tell which frame is
 * painted by sampling one pixel. Mouse input reaches the filter in one of two ways. Events sent to
 * the viewport pass through its installed filters before the view sees them. Direct eventFilter
 * calls return whether the filter consumed the event. A split is measured by the filter's two cut
 * signals and by the block count over both tracks: four before a split, six after.
 */
#include "TimelineFixture.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/view/QAuxiliaryLineDelegate.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLCutBtnDrawWgt.h"
#include "timeline/view/QTLCutEventFilter.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/view/QTrackView.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

// Declared so QSignalSpy can hold signal arguments of these pointer types; initTestCase also
// registers them at run time.
Q_DECLARE_METATYPE(QMediaBlockChunk*)
Q_DECLARE_METATYPE(QMouseEvent*)

namespace {

const qint64 kSecond = TimelineFixture::kSecond;
// Frames in strip order are normal, hover, pressed and the disabled look, matching framesByState's
// frame column. The colours are far apart, so one sampled pixel is enough to tell which frame was
// drawn.
const QColor kFrames[4] = {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200), QColor(90, 90, 90)};

// A four-frame strip, each frame one flat colour.
QString writeStrip(const QTemporaryDir& dir, int width, int height)
{
    // ARGB32 keeps an alpha channel, so a colour read back from a grab is compared with the opaque
    // fills below.
    QImage strip(width, height, QImage::Format_ARGB32);
    QPainter painter(&strip);
    // Frame starts are k * width / 4, which spreads the rounding across frames: for width 170 they
    // are 0, 42, 85 and 127, each 42 px wide.
    for (int k = 0; k < 4; ++k)
        painter.fillRect(k * width / 4, 0, width / 4, height, kFrames[k]);
    // The painter is ended so that painting is finished before the image is written out.
    painter.end();
    // The file lives in the caller's temporary directory, so it exists only while that directory
    // object does.
    const QString path = dir.filePath(QStringLiteral("strip.png"));
    strip.save(path);
    return path;
}

// The split button shown at 7 s, with the strip.
struct CutFixture : TimelineFixture
{
    // The image is set before the playhead moves to 7 s, and calcBtnPostion runs last, so the
    // button's rectangles follow the playhead that hitRectangle compares against.
    CutFixture()
    {
        filter = view()->cutFilter();
        button = filter->cutBtnWgt();
        filter->setButtonImage(writeStrip(dir, 160, 80));
        filter->setToolTip(QStringLiteral("Split"));
        filter->setCutOperateEnable(true);
        widget()->playControl()->setCurrentTime(7 * kSecond);
        button->calcBtnPostion();
    }
    // This is the centre of the filter's hit rectangle, which is the point the click tests press
    // on.
    QPoint centre() { return filter->btnRectRelativeCentre().center(); }
    // Both tracks are summed because a split may cut blocks on either track.
    int blockCount() { return track(0)->getChildrenCount() + track(1)->getChildrenCount(); }

    // Kept as a member so the strip file written in the constructor stays on disk for the
    // fixture's lifetime.
    QTemporaryDir dir;
    QTLCutEventFilter* filter = nullptr;
    QTLCutBtnDrawWgt* button = nullptr;
};

// Mouse events straight to the viewport, through its filters (moves of QTest need a cursor).
void send(QWidget* viewport, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    // On release no button is still held; on press and move the given button is held. A hover is
    // therefore a move sent with Qt::NoButton, which gives held == NoButton.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    // A move event carries no triggering button; only its held-buttons state shows a drag.
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, Qt::NoModifier);
    // sendEvent runs the viewport's installed event filters first, so the cut filter can consume
    // an event before the view gets it.
    QCoreApplication::sendEvent(viewport, &event);
}

QColor colourAtCentre(QTLCutBtnDrawWgt* button)
{
    // grab renders the widget into a pixmap without showing it on screen.
    const QImage shot = button->grab().toImage();
    return shot.pixelColor(button->getDrawRect().center());
}

} // namespace

class tst_QTLCutEventFilter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<QMediaBlockChunk*>();
        qRegisterMetaType<QMouseEvent*>();
    }
    void sizeFromImage_data();
    void sizeFromImage();
    void shippedImage();
    void framesByState_data();
    void framesByState();
    void greenWithoutImage();
    void hitRectangle_data();
    void hitRectangle();
    void clickAgainstDrag_data();
    void clickAgainstDrag();
    void pressElsewherePassesOn();
    void doubleClickStaysOnButton();
    void hoverShowsToolTip();
    void hiddenButtonIgnoresInput();
    void splitPossibleFromSelection();
};

void tst_QTLCutEventFilter::sizeFromImage_data()
{
    QTest::addColumn<int>("imageWidth");
    QTest::addColumn<int>("imageHeight");
    QTest::addColumn<QSize>("size");

    // The expected sizes are a quarter of the image width and half its height, rounded down: 160
    // gives 160 / 4 / 2 = 20 by 80 / 2 = 40.
    QTest::newRow("double resolution strip") << 160 << 80 << QSize(20, 40);
    // 170 / 4 / 2 gives 21 and 81 / 2 gives 40, so fractions are dropped.
    QTest::newRow("odd sizes round down") << 170 << 81 << QSize(21, 40);
}

void tst_QTLCutEventFilter::sizeFromImage()
{
    QFETCH(int, imageWidth);
    QFETCH(int, imageHeight);
    QFETCH(QSize, size);

    TimelineFixture fixture;
    QTLCutBtnDrawWgt* button = fixture.view()->cutFilter()->cutBtnWgt();
    // Before any image is set, the button already has the default 20 by 40 size.
    QCOMPARE(button->getDrawRect().size(), QSize(20, 40));
    QTemporaryDir dir;
    button->setButtonImage(writeStrip(dir, imageWidth, imageHeight));
    QCOMPARE(button->getDrawRect().size(), size);
    // An unreadable image keeps the size.
    button->setButtonImage(dir.filePath(QStringLiteral("missing.png")));
    QCOMPARE(button->getDrawRect().size(), size);
}

void tst_QTLCutEventFilter::shippedImage()
{
    // The image is looked up under a directory taken from the environment; the test is skipped
    // when the file is not there.
    const QString path = qEnvironmentVariable("SONAVEX_BUNDLE_DIR") + QStringLiteral("/Resources/image/Cutter/btn_tlCut.png");
    if (!QFile::exists(path))
        QSKIP("the bundle's images are not drawn");
    TimelineFixture fixture;
    QTLCutBtnDrawWgt* button = fixture.view()->cutFilter()->cutBtnWgt();
    button->setButtonImage(path);
    // The shipped image is expected to give the same 20 by 40 as the default.
    QCOMPARE(button->getDrawRect().size(), QSize(20, 40));
}

void tst_QTLCutEventFilter::framesByState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("canSplit");
    QTest::addColumn<int>("frame");

    // State values 0, 1 and 2 are cast to QBtnState as normal, hover and pressed. Frame 0 is the
    // red quarter of the strip.
    QTest::newRow("normal") << 0 << true << 0;
    // In the 160 px strip the second frame covers image x 40 to 79.
    QTest::newRow("hover: image x 40 to 79") << 1 << true << 1;
    QTest::newRow("pressed") << 2 << true << 2;
    // When nothing can be split, the fourth frame is drawn whatever the button state.
    QTest::newRow("normal, nothing to split") << 0 << false << 3;
    QTest::newRow("hover, nothing to split") << 1 << false << 3;
    QTest::newRow("pressed, nothing to split") << 2 << false << 3;
}

void tst_QTLCutEventFilter::framesByState()
{
    QFETCH(int, state);
    QFETCH(bool, canSplit);
    QFETCH(int, frame);

    CutFixture fixture;
    // Both values are set before the grab, so a single paint reflects them together.
    fixture.button->setCutEnable(canSplit);
    fixture.button->setBtnState(static_cast<QTLCutBtnDrawWgt::QBtnState>(state));
    QCOMPARE(colourAtCentre(fixture.button), kFrames[frame]);
}

void tst_QTLCutEventFilter::greenWithoutImage()
{
    // No image is set here, so the button falls back to its own drawing at the default size.
    TimelineFixture fixture;
    QTLCutEventFilter* filter = fixture.view()->cutFilter();
    filter->setCutOperateEnable(true);
    fixture.widget()->playControl()->setCurrentTime(3 * kSecond);
    const QImage shot = filter->cutBtnWgt()->grab().toImage();
    filter->cutBtnWgt()->calcBtnPostion();
    const QRect drawn = filter->cutBtnWgt()->getDrawRect();
    QCOMPARE(drawn.size(), QSize(20, 40));
    const QColor colour = shot.pixelColor(drawn.center());
    // This pixel is sampled 3 px right of the drawn rectangle on the same row, so it shows the
    // plain background. The centre must be at least 60 greener than it and no redder.
    const QColor outside = shot.pixelColor(drawn.right() + 3, drawn.center().y());
    // Translucent green over the track area.
    QVERIFY2(colour.green() > outside.green() + 60 && colour.red() <= outside.red(),
             qPrintable(colour.name() + outside.name()));
}

void tst_QTLCutEventFilter::hitRectangle_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("width");

    // The hit width is 20 minus both margins, so 4 and 4 give 12, and 2 and 5 give 13.
    QTest::newRow("no margins") << 0 << 0 << 20;
    QTest::newRow("4 and 4") << 4 << 4 << 12;
    QTest::newRow("uneven") << 2 << 5 << 13;
    // Margins of 30 against a 20 px button give a width of 0, not a negative one.
    QTest::newRow("margins wider than the button") << 15 << 15 << 0;
}

void tst_QTLCutEventFilter::hitRectangle()
{
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, width);

    CutFixture fixture;
    fixture.filter->setBtnLRMargins(left, right);
    const QRect hit = fixture.filter->btnRectRelativeCentre();
    const int line = fixture.button->playLineX();
    QCOMPARE(hit.width(), width);
    // The hit rectangle is centred on the play line, with integer halving: a width of 13 puts its
    // left edge at line - 6.
    QCOMPARE(hit.left(), line - width / 2);
    QCOMPARE(hit.top(), fixture.button->getDrawRect().top());
    // Margins narrow the hit rectangle only horizontally; its top and 40 px height follow the
    // drawn button.
    QCOMPARE(hit.height(), 40);
}

// Press on the button, move, release: a click splits, a drag moves the playhead instead.
void tst_QTLCutEventFilter::clickAgainstDrag_data()
{
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<bool>("split");

    // A move of at most 1 px on either axis still counts as a click; 2 px on either axis starts a
    // drag.
    QTest::newRow("no move") << QPoint(0, 0) << true;
    QTest::newRow("1 px sideways") << QPoint(1, 0) << true;
    QTest::newRow("1 px down") << QPoint(0, 1) << true;
    QTest::newRow("2 px down") << QPoint(0, 2) << false;
    QTest::newRow("2 px sideways") << QPoint(2, 0) << false;
    QTest::newRow("50 px sideways") << QPoint(50, 0) << false;
}

void tst_QTLCutEventFilter::clickAgainstDrag()
{
    QFETCH(QPoint, move);
    QFETCH(bool, split);

    CutFixture fixture;
    QWidget* viewport = fixture.view()->viewport();
    QTLPlayControl* control = fixture.widget()->playControl();
    QSignalSpy operate(fixture.filter, &QTLCutEventFilter::emitCutOperate);
    QSignalSpy after(fixture.filter, &QTLCutEventFilter::emitCutOperateAfter);
    QSignalSpy seekStart(control, &QTLPlayControl::sendPressEvent);
    QSignalSpy seekEnd(control, &QTLPlayControl::sendReleseEvent);
    const QPoint press = fixture.centre();

    send(viewport, QEvent::MouseButtonPress, press);
    QCOMPARE(fixture.button->btnState(), int(QTLCutBtnDrawWgt::Pressed));
    send(viewport, QEvent::MouseMove, press + move);
    // A drag takes its hold where it starts; only the moves after that carry the playhead.
    const QPoint end = split ? press + move : press + 2 * move;
    // For the 2 px sideways row, end is press + 4 px.
    send(viewport, QEvent::MouseMove, end);
    send(viewport, QEvent::MouseButtonRelease, end);

    QCOMPARE(operate.count(), split ? 1 : 0);
    QCOMPARE(after.count(), split ? 1 : 0);
    QCOMPARE(fixture.blockCount(), split ? 6 : 4);
    // The play control receives exactly one press and one release whether the gesture ends as a
    // split or as a drag.
    QCOMPARE(seekStart.count(), 1);
    QCOMPARE(seekEnd.count(), 1);
    // Only sideways drags are expected to advance the playhead past 7 s.
    if (!split && move.x() > 1)
        QVERIFY(control->playTime() > 7 * kSecond);
    // A click with no sideways move leaves the playhead at 7 s. The 2 px down drag is checked by
    // neither branch.
    if (move.x() == 0 && move.y() < 2)
        QCOMPARE(control->playTime(), 7 * kSecond);
}

// A press elsewhere goes on to the view; a move over the button during it changes nothing.
void tst_QTLCutEventFilter::pressElsewherePassesOn()
{
    CutFixture fixture;
    QWidget* viewport = fixture.view()->viewport();
    // The press lands 100 px right of the hit rectangle, so it does not start a button press.
    const QPoint away = fixture.centre() + QPoint(100, 0);
    QMouseEvent press(QEvent::MouseButtonPress, away, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QVERIFY(!fixture.filter->eventFilter(viewport, &press));
    // The left button is held while the pointer moves over the button, yet the state stays Normal
    // because the press did not start on it.
    QMouseEvent move(QEvent::MouseMove, fixture.centre(), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QVERIFY(!fixture.filter->eventFilter(viewport, &move));
    QCOMPARE(fixture.button->btnState(), int(QTLCutBtnDrawWgt::Normal));
    QMouseEvent release(QEvent::MouseButtonRelease, fixture.centre(), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QVERIFY(!fixture.filter->eventFilter(viewport, &release));
    QCOMPARE(fixture.blockCount(), 4);
}

void tst_QTLCutEventFilter::doubleClickStaysOnButton()
{
    CutFixture fixture;
    QWidget* viewport = fixture.view()->viewport();
    QSignalSpy doubleClicked(fixture.view(), &QTrackView::emitDoubleClickMediaChunk);
    QSignalSpy operate(fixture.filter, &QTLCutEventFilter::emitCutOperate);

    // The sequence follows Qt's delivery of a double click: press, release, double-click event,
    // release.
    send(viewport, QEvent::MouseButtonPress, fixture.centre());
    send(viewport, QEvent::MouseButtonRelease, fixture.centre());
    send(viewport, QEvent::MouseButtonDblClick, fixture.centre());
    send(viewport, QEvent::MouseButtonRelease, fixture.centre());

    // The first click splits; the double click reaches neither a second split nor the view.
    QCOMPARE(operate.count(), 1);
    QCOMPARE(fixture.blockCount(), 6);
    QCOMPARE(doubleClicked.count(), 0);
    QMouseEvent twice(QEvent::MouseButtonDblClick, fixture.centre(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // A double click over the button is consumed, so the view never emits its
    // double-click-on-block signal.
    QVERIFY(fixture.filter->eventFilter(viewport, &twice));
    QMouseEvent elsewhere(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // A double click away from the button, at (5, 5), is passed on.
    QVERIFY(!fixture.filter->eventFilter(viewport, &elsewhere));
}

void tst_QTLCutEventFilter::hoverShowsToolTip()
{
    CutFixture fixture;
    QWidget* viewport = fixture.view()->viewport();
    // A move with no button held is a hover.
    send(viewport, QEvent::MouseMove, fixture.centre(), Qt::NoButton);
    QCOMPARE(fixture.button->btnState(), int(QTLCutBtnDrawWgt::Hover));
    // QTRY_COMPARE polls because the tooltip is not shown synchronously.
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Split"));
    // Moving 200 px below the button brings the state back to Normal.
    send(viewport, QEvent::MouseMove, fixture.centre() + QPoint(0, 200), Qt::NoButton);
    QCOMPARE(fixture.button->btnState(), int(QTLCutBtnDrawWgt::Normal));
}

void tst_QTLCutEventFilter::hiddenButtonIgnoresInput()
{
    CutFixture fixture;
    // Switching the split operation off is expected to clear cutEnable as well.
    fixture.filter->setCutOperateEnable(false);
    QVERIFY(!fixture.filter->cutEnable());
    QWidget* viewport = fixture.view()->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, fixture.centre(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // With the split operation off, the filter passes the press on instead of starting a split.
    QVERIFY(!fixture.filter->eventFilter(viewport, &press));
    QMouseEvent release(QEvent::MouseButtonRelease, fixture.centre(), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QVERIFY(!fixture.filter->eventFilter(viewport, &release));
    QCOMPARE(fixture.blockCount(), 4);
}

// The disabled look follows whether a split at the playhead would cut something.
void tst_QTLCutEventFilter::splitPossibleFromSelection()
{
    CutFixture fixture;
    // Under ApartSelected, only selected blocks are split.
    fixture.view()->setApartPolicy(QTrackView::ApartSelected);
    // mediaBlockSelectChange is called after each selection change so the button re-evaluates
    // whether a split is possible.
    fixture.filter->mediaBlockSelectChange();
    QVERIFY(!fixture.button->cutEnable());
    // Check state 2 is the value these tests use for a selected block.
    fixture.video0->SetCheck(2);
    fixture.filter->mediaBlockSelectChange();
    QVERIFY(fixture.button->cutEnable());
    // The view's signal can force the disabled look even while a block is selected.
    emit fixture.view()->emitIsCanSplit(false);
    QVERIFY(!fixture.button->cutEnable());
}

QTEST_MAIN(tst_QTLCutEventFilter)
#include "tst_QTLCutEventFilter.moc"
