/*
 * Checks how the transition delegate paints: its palette and height, the rounded frame, which of
 * two touching blocks draws the bridge between them, when a bridge is skipped, the shorter ghost
 * shown while dragging, and the accept highlight. Painting builds a fixture and reaches the
 * delegate and the manager through its view; paintBlock then draws a single block into a
 * transparent row image. blank() is the reference for nothing drawn, paintedRows gives the painted
 * span of one column, and hasColour looks for an opaque colour anywhere. Every test builds its own
 * Painting, so bridges never carry from one test to the next.
 */
#include "TimelineFixture.h"

#include "timeline/effects/QDragTransitionBridgeChunk.h"
#include "timeline/effects/QTLTransitionController.h"
#include "timeline/effects/QTLTransitionDelegate.h"
#include "timeline/effects/QTLTransitionManager.h"
#include "timeline/effects/QTransitionBlockChunk.h"
#include "timeline/effects/QTransitionBridgeChunk.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackBlockDelegate.h"
#include "timeline/view/QTrackDelegate.h"
#include "timeline/view/QTrackOptionItem.h"
#include "timeline/view/QTrackView.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QPainter>
#include <QStyleOptionViewItem>
#include <QtTest>

namespace {
constexpr qint64 kSecond = TimelineFixture::kSecond;
// Height of every test image and row rect. A centred 35 px transition starts at row (60 - 35) / 2
// = 12.
constexpr int kRowHeight = 60;

// Fully transparent, so comparing against it tells whether anything at all was painted. The
// default width matches paintBlock's.
QImage blank(int width = 1200)
{
    QImage image(width, kRowHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The rows of column x that something was painted on.
QPair<int, int> paintedRows(const QImage& image, int x)
{
    // Returns the first and last rows with non-zero alpha, or -1 for both when the column is
    // untouched. Rows between them are not checked, so bottom - top + 1 is a height only for a
    // solid span.
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        if (qAlpha(image.pixel(x, y)) == 0)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
    }
    return {top, bottom};
}

bool hasColour(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) && qAlpha(image.pixel(x, y)) == 255)
                return true;
    return false;
}

// One fixture with its delegate, its manager and a default option item, which every paint call
// here passes.
struct Painting
{
    Painting()
        : f(true, true, 800, 300)
    {
        delegate = f.view()->trackDelegate()->trackBlockDelegate()->transitionDelegate();
        manager = f.view()->transitionManager();
    }

    QTimelinePrivate* info() { return delegate->TimelineInfo(); }

    // Builds a tail note on video0 and a head note on video1, then registers the bridge. The
    // second call passes the lengths swapped, so each note gets its own length first.
    QTransitionBridgeChunk* bridge(qint64 tailLength, qint64 headLength)
    {
        QTransitionBridgeChunk* b = manager->createTransBridge();
        manager->createBridgeTrans(b, manager->addTransitionToMedia(f.video0, tailLength, headLength, false));
        manager->createBridgeTrans(b, manager->addTransitionToMedia(f.video1, headLength, tailLength, true));
        manager->addTransBridge(b);
        return b;
    }

    // Paints one block through the transition delegate alone; the option rect places the block in
    // the row image.
    QImage paintBlock(QMediaBlockChunk* block, const QRect& rect, int width = 1200)
    {
        QImage image = blank(width);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = rect;
        delegate->paint(&painter, option, item, block);
        return image;
    }

    TimelineFixture f;
    QTLTransitionDelegate* delegate = nullptr;
    QTLTransitionManager* manager = nullptr;
    QTrackOptionItem item;
};
}

class tst_QTLTransitionDelegate : public QObject
{
    Q_OBJECT

private slots:
    void paletteAndHeight();
    void frameRadiusFollowsWidth_data();
    void frameRadiusFollowsWidth();
    void bridgeIsDrawnOnceByTheRightBlock();
    void disconnectedOrHiddenBridgeIsNotDrawn();
    void ghostIsShorterAndWithoutIcon();
    void acceptBands_data();
    void acceptBands();
    void acceptOnlyWhereATransitionCanGo();
};

void tst_QTLTransitionDelegate::paletteAndHeight()
{
    QTLTransitionDelegate delegate;
    const QPalette& p = delegate.palette();
    QCOMPARE(p.color(QPalette::Active, QPalette::Window), QColor(30, 30, 25, 120));
    QCOMPARE(p.color(QPalette::Inactive, QPalette::Window), QColor(40, 230, 215, 120));
    QCOMPARE(p.color(QPalette::Active, QPalette::Button), QColor(0, 0, 0, 1));
    QCOMPARE(p.color(QPalette::Active, QPalette::Highlight), QColor(127, 127, 33, 255));
    QCOMPARE(p.color(QPalette::Active, QPalette::Link), QColor(60, 225, 40, 255));
    QCOMPARE(p.color(QPalette::Inactive, QPalette::Link), QColor(255, 255, 255, 120));
    QCOMPARE(p.color(QPalette::Active, QPalette::LinkVisited), QColor(255, 255, 255, 120));
    // transitionHeight caps the configured 35 at the given height: 60 gives 35 and 20 gives 20.
    // After the attribute is set to 40, 60 gives 40, so the attribute comes back by reference and
    // that write reaches the delegate.
    QCOMPARE(delegate.transitionDrawAttribute().transitionHeight, 35);
    QCOMPARE(delegate.transitionHeight(60), 35);
    QCOMPARE(delegate.transitionHeight(20), 20);
    delegate.transitionDrawAttribute().transitionHeight = 40;
    QCOMPARE(delegate.transitionHeight(60), 40);
}

// The frame is the 20 x 20 picture stretched by nine parts, with the radius the width allows.
void tst_QTLTransitionDelegate::frameRadiusFollowsWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("radius");

    // The radius drops as the frame narrows: 4 at 20 px, 3 at 5 px and 2 at 3 px.
    QTest::newRow("20 px") << 20 << 4;
    QTest::newRow("5 px") << 5 << 3;
    QTest::newRow("3 px") << 3 << 2;
}

void tst_QTLTransitionDelegate::frameRadiusFollowsWidth()
{
    QFETCH(int, width);
    QFETCH(int, radius);

    Painting p;
    QTransitionBridgeChunk* b = p.bridge(kSecond, kSecond);
    const QRect rect(2, 5, width, 35);
    // Draws the expected frame apart from the delegate for a radius r. A 20 x 20 picture from
    // createImage, given 2 * r and the colours the palette test lists, is stretched onto rect.
    const auto frameWith = [&](int r) {
        QImage image = blank(40);
        QPainter painter(&image);
        const QImage picture = QTrackOptionItem::createImage(QRect(0, 0, 20, 20), 2 * r, 2, QColor(255, 255, 255, 120),
                                                             Qt::transparent, QColor(30, 30, 25, 120), true);
        QBaseImageDraw::drawBtnImageBg(painter, rect, picture, true);
        return image;
    };
    QImage drawn = blank(40);
    {
        // The inner scope ends this painter before drawn is compared.
        QPainter painter(&drawn);
        p.delegate->drawFrame(&painter, rect, p.item, b->getTransitionNote(false));
    }
    QCOMPARE(drawn, frameWith(radius));
    // At 20 px the result must also differ from the radius-3 frame, which shows that the width
    // really changes the radius.
    if (width == 20)
        QVERIFY(drawn != frameWith(3));
}

void tst_QTLTransitionDelegate::bridgeIsDrawnOnceByTheRightBlock()
{
    Painting p;
    QTransitionBridgeChunk* b = p.bridge(kSecond, kSecond);
    // The icon is cleared, so only the frame's pixels are painted.
    b->setBlockIcon(QImage(), false);
    const int page = p.info()->pageStep();
    // The checks below rely on the page reaching past the frame's right end at x 399.
    QVERIFY(page > 400);

    // Right block from x 300: the frame spans the 100 px of each side across the cut.
    const QImage right = p.paintBlock(p.f.video1, QRect(300, 0, 300, kRowHeight));
    // Column 250 starts at row 12, so the frame is 35 px tall and centred. Columns 199 and 400 are
    // the first empty ones on either side.
    QCOMPARE(paintedRows(right, 250).first, (kRowHeight - 35) / 2);
    QCOMPARE(paintedRows(right, 199).first, -1);
    QVERIFY(paintedRows(right, 200).first >= 0);
    QVERIFY(paintedRows(right, 399).first >= 0);
    QCOMPARE(paintedRows(right, 400).first, -1);

    // The left block ends inside the page: the right one draws the bridge.
    const QImage leftInside = p.paintBlock(p.f.video0, QRect(0, 0, 300, kRowHeight));
    // Nothing is drawn: video0 ends at x 300, inside the page, so video1 is left to draw the
    // bridge.
    QCOMPARE(leftInside, blank());
    // Its right neighbour starts beyond the page: the left one draws it.
    const QImage leftOutside = p.paintBlock(p.f.video0, QRect(page - 100, 0, 300, kRowHeight));
    // With the rect moved to page - 100, the cut is at page + 200 and the frame covers page + 100
    // to page + 299. page + 99 stays empty.
    QVERIFY(paintedRows(leftOutside, page + 200 - 50).first >= 0);
    QCOMPARE(paintedRows(leftOutside, page + 200 - 101).first, -1);
    QVERIFY(paintedRows(leftOutside, page + 200 + 99).first >= 0);

    // A bridge with only its left side is drawn by the left block.
    p.manager->deleteTransition(p.f.video1->getTransitionController()->getTransition(true), true);
    // With video1's head removed only the tail half remains, x 200-299 before the cut at 300.
    const QImage tailOnly = p.paintBlock(p.f.video0, QRect(0, 0, 300, kRowHeight));
    QVERIFY(paintedRows(tailOnly, 250).first >= 0);
    QCOMPARE(paintedRows(tailOnly, 300).first, -1);
}

void tst_QTLTransitionDelegate::disconnectedOrHiddenBridgeIsNotDrawn()
{
    Painting p;
    QTransitionBridgeChunk* b = p.bridge(kSecond, kSecond);
    const QRect rect(300, 0, 300, kRowHeight);
    // A touching, visible bridge is drawn by video1.
    QVERIFY(p.paintBlock(p.f.video1, rect) != blank());

    // A hidden bridge is skipped. Once it is being moved with its move notes set, it is drawn
    // again despite the hide flag.
    b->setDrawHide(true);
    QCOMPARE(p.paintBlock(p.f.video1, rect), blank());
    b->setIsMoving(true);
    b->setMoveTransitionChunk(b->getTransitionNote(true), b->getTransitionNote(false));
    QVERIFY(p.paintBlock(p.f.video1, rect) != blank());
    b->setIsMoving(false);
    // Both flags are reset before the next case.
    b->setDrawHide(false);

    // Starting video1 one unit after 10 s stops the bridge from being drawn. A null block draws
    // nothing either.
    p.f.video1->setBlockStartTime(10 * kSecond + 1);
    QCOMPARE(p.paintBlock(p.f.video1, rect), blank());
    QCOMPARE(p.paintBlock(nullptr, rect), blank());
}

void tst_QTLTransitionDelegate::ghostIsShorterAndWithoutIcon()
{
    Painting p;
    QImage icon(50, 50, QImage::Format_ARGB32);
    icon.fill(QColor(220, 20, 20));
    QTransitionBridgeChunk* b = p.bridge(kSecond, kSecond);
    b->setBlockIcon(icon, false);

    // At rest the bridge is 35 rows tall at column 210, and the red icon shows.
    const QImage resting = p.paintBlock(p.f.video1, QRect(300, 0, 300, kRowHeight));
    const QPair<int, int> rows = paintedRows(resting, 210);
    QCOMPARE(rows.second - rows.first + 1, 35);
    QVERIFY(hasColour(resting, qRgb(220, 20, 20)));

    p.manager->deleteTransBridge(b, false);
    // The real bridge is gone first, so only the ghost can paint. Its head note is hung on video1
    // as its dragged head transition.
    QDragTransitionBridgeChunk ghost;
    ghost.setBlockIcon(icon, false);
    QTransitionBlockChunk* head = ghost.getTransitionNote(false);
    head->setParentMediaChunk(p.f.video1);
    head->setTransitionDuration(kSecond);
    p.f.video1->getTransitionController()->setDragTransition(head, true);
    const QImage dragged = p.paintBlock(p.f.video1, QRect(300, 0, 300, kRowHeight));
    const QPair<int, int> ghostRows = paintedRows(dragged, 350);
    // The ghost is 27 rows tall, centred at (60 - 27) / 2 = 16, and carries no icon.
    QCOMPARE(ghostRows.second - ghostRows.first + 1, 27);
    QCOMPARE(ghostRows.first, (kRowHeight - 27) / 2);
    QVERIFY(!hasColour(dragged, qRgb(220, 20, 20)));
    // Postfix: nothing before the cut.
    QCOMPARE(paintedRows(dragged, 299).first, -1);
    ghost.resetTrans();
}

void tst_QTLTransitionDelegate::acceptBands_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("band");

    // Band widths for a 100 px rect and a 1000 px rect.
    QTest::newRow("100 px") << 100 << 20;
    QTest::newRow("1000 px") << 1000 << 50;
}

void tst_QTLTransitionDelegate::acceptBands()
{
    QFETCH(int, width);
    QFETCH(int, band);

    Painting p;
    // Without this flag nothing is drawn, as the next test shows.
    p.delegate->setShowAcceptDraw(true);
    QImage image = blank(1100);
    {
        QPainter painter(&image);
        p.delegate->drawAcceptBackground(&painter, QRect(0, 0, width, kRowHeight), p.item, p.f.video0);
    }
    const int y = kRowHeight / 2;
    // Both edges are almost opaque, while x = width, just outside the rect, is untouched.
    QVERIFY(qAlpha(image.pixel(0, y)) > 240);
    QVERIFY(qAlpha(image.pixel(width - 1, y)) > 220);
    QCOMPARE(qAlpha(image.pixel(width, y)), 0);
    // Half way through a band the highlight is half gone; past it, it is gone.
    QVERIFY(qAbs(qAlpha(image.pixel(band / 2, y)) - 128) < 20);
    QVERIFY(qAbs(qAlpha(image.pixel(width - 1 - band / 2, y)) - 128) < 20);
    // For 100 px that means about half alpha at x 10 and x 89, and near zero at x 22 and at the
    // middle, x 50.
    QVERIFY(qAlpha(image.pixel(band + 2, y)) < 10);
    QVERIFY(qAlpha(image.pixel(width / 2, y)) < 10);
}

void tst_QTLTransitionDelegate::acceptOnlyWhereATransitionCanGo()
{
    Painting p;
    const auto painted = [&](QMediaBlockChunk* block) {
        QImage image = blank(200);
        QPainter painter(&image);
        p.delegate->drawAcceptBackground(&painter, QRect(0, 0, 100, kRowHeight), p.item, block);
        // The painter is ended by hand because it is still in scope when the image is compared.
        painter.end();
        return image != blank(200);
    };
    // Only video0 gets the highlight. The flag left off, the audio block, a null block, a video
    // block made outside the timeline and a locked track each paint nothing.
    QVERIFY(!painted(p.f.video0));
    p.delegate->setShowAcceptDraw(true);
    QVERIFY(painted(p.f.video0));
    QVERIFY(!painted(p.f.audio));
    QVERIFY(!painted(nullptr));
    QMediaBlockChunk loose;
    loose.setMediaType(BlockMediaVideo);
    QVERIFY(!painted(&loose));
    p.f.track(0)->setTrackLocked(true);
    QVERIFY(!painted(p.f.video0));
}

// QTEST_MAIN supplies main(). The .moc include is needed for the Q_OBJECT class declared in this
// file.
QTEST_MAIN(tst_QTLTransitionDelegate)
#include "tst_QTLTransitionDelegate.moc"
