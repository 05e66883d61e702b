// The thin scroll bar: fixed thickness, flat groove, hover track and handle colours.
#include "widgets/controls/QRNScrollBar.h"
#include "widgets/controls/QRNScrollBarStyle.h"

#include <QStyleOptionSlider>
#include <QtTest>

namespace {
// The colours the renders are checked against: groove, track shown over the groove, and handle.
const QColor kGroove(240, 240, 240), kTrack(149, 149, 153), kHandle(96, 96, 96);

// Exposes initStyleOption to read the handle rectangle the style computes. It also renders onto a
// transparent ARGB image so that each pixel can be read.
struct Bar : QRNScrollBar
{
    using QRNScrollBar::QRNScrollBar;
    QRect handleRect()
    {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        return style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
    }
    QImage render()
    {
        QImage image(size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QWidget::render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
};
}

class tst_ScrollBar : public QObject
{
    Q_OBJECT
private slots:
    void thickness();
    void attributeRecord();
    void drawing_data();
    void drawing();
    void arrowImage();
    void hoverAndPress();
};

void tst_ScrollBar::thickness()
{
    QRNScrollBarStyleAttribute big;
    big.m_extent = 30;
    QRNScrollBar vertical(Qt::Vertical);
    vertical.setStyleAttribute(big);
    // The vertical bar's width is fixed at 10 whatever m_extent is set to, while the style still
    // reports 30 as the extent.
    QCOMPARE(vertical.minimumWidth(), 10);
    QCOMPARE(vertical.maximumWidth(), 10);
    QCOMPARE(vertical.style()->pixelMetric(QStyle::PM_ScrollBarExtent), 30);
    QRNScrollBar horizontal(Qt::Horizontal);
    QCOMPARE(horizontal.orientation(), Qt::Horizontal);
    QCOMPARE(horizontal.maximumHeight(), 10);
    QRNScrollBar plain;
    // A default-constructed bar has no fixed thickness, and its style reports an extent of 11.
    QCOMPARE(plain.maximumWidth(), QWIDGETSIZE_MAX);
    QVERIFY(plain.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(plain.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(plain.style()->pixelMetric(QStyle::PM_ScrollBarExtent), 11);
}

void tst_ScrollBar::attributeRecord()
{
    QRNScrollBarStyleAttribute a;
    QCOMPARE(a.m_spareColor1, QColor(111, 115, 123));
    QCOMPARE(a.m_spareColor4, a.m_lineColor);
    QVERIFY(a.m_spareFlag);
    a.m_handleMargin = 2;
    a.m_spareColor2 = Qt::red;
    QRNScrollBar bar;
    bar.setStyleAttribute(a);
    QCOMPARE(bar.styleAttribute().m_handleMargin, 2);
    QCOMPARE(bar.styleAttribute().m_spareColor2, QColor(Qt::red));
    // A fresh style replaces the old one with the defaults.
    bar.InitScrollBar();
    QCOMPARE(bar.styleAttribute().m_handleMargin, 0);
}

void tst_ScrollBar::drawing_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("radius");
    QTest::addColumn<bool>("track");
    QTest::addColumn<bool>("emptyRange");
    QTest::addColumn<int>("handleLeft"); // first handle column, -1 = no handle
    QTest::addColumn<int>("handleRight");

    // The handle spans margin to width - 1 - margin: for width 10 and margin 3 that is columns 3
    // to 6. A radius of -1 leaves the default rounding.
    QTest::newRow("default, away") << 10 << 0 << -1 << false << false << 0 << 9;
    QTest::newRow("track shown") << 10 << 0 << -1 << true << false << 0 << 9;
    QTest::newRow("margin 3") << 10 << 3 << -1 << false << false << 3 << 6;
    QTest::newRow("margin 3 with track") << 10 << 3 << -1 << true << false << 3 << 6;
    // Width 5 with margin 3 would leave columns 3 to 1, which is empty, so the handle keeps the
    // full width, 0 to 4.
    QTest::newRow("thin bar keeps full handle") << 5 << 3 << -1 << false << false << 0 << 4;
    QTest::newRow("square") << 10 << 0 << 0 << false << false << 0 << 9;
    // A range of 0 to 0 draws no handle: the groove is expected in every column, whatever track is
    // set to.
    QTest::newRow("empty range: groove only") << 10 << 0 << -1 << false << true << -1 << -1;
}

void tst_ScrollBar::drawing()
{
    QFETCH(int, width);
    QFETCH(int, margin);
    QFETCH(int, radius);
    QFETCH(bool, track);
    QFETCH(bool, emptyRange);
    QFETCH(int, handleLeft);
    QFETCH(int, handleRight);

    Bar bar; // no fixed thickness
    QRNScrollBarStyleAttribute a;
    a.m_handleMargin = margin;
    a.m_radius = radius;
    a.m_alwaysShowTrack = track;
    bar.setStyleAttribute(a);
    bar.resize(width, 300);
    bar.setRange(0, emptyRange ? 0 : 100);
    bar.setPageStep(20);
    bar.setValue(50);
    const QRect handle = bar.handleRect();
    const QImage image = bar.render();
    // The row through the handle's centre crosses both the handle columns and the columns beside
    // it.
    const int midY = handle.center().y();
    const QColor outside = track ? kTrack : kGroove;

    for (int x = 0; x < width; ++x) {
        const bool inHandle = x >= handleLeft && x <= handleRight && handleLeft >= 0;
        const QColor expected = inHandle ? kHandle : outside;
        QCOMPARE(image.pixelColor(x, midY), emptyRange ? kGroove : expected);
    }
    if (emptyRange)
        return;
    // Far from the handle: the groove, or the track over it.
    const int farY = handle.top() > 150 ? handle.top() / 2 : (handle.bottom() + 300) / 2;
    QCOMPARE(image.pixelColor(width / 2, farY), outside);
    // The handle's corner pixel: rounded ends leave it uncovered, square ones fill it.
    const QColor corner = image.pixelColor(handleLeft, handle.top());
    // Radius 0 gives square ends, so the handle fills its corner pixel.
    if (radius == 0)
        QCOMPARE(corner, kHandle);
    else
        QVERIFY(corner != kHandle);
}

void tst_ScrollBar::arrowImage()
{
    QRNScrollBarStyle style;
    const QImage left = style.createImage(QSize(40, 40), QRNScrollBarStyle::ArrowLeft, Qt::red, false);
    QCOMPARE(left.size(), QSize(40, 40));
    // The left arrow's apex lies near a quarter of the width, so column 12 is filled and column 5
    // is still clear.
    QCOMPARE(left.pixelColor(12, 20).alpha(), 255); // near the apex at a quarter of the width
    QCOMPARE(left.pixelColor(5, 20).alpha(), 0);
    QCOMPARE(left.pixelColor(0, 0).alpha(), 0);
    const QImage up = style.createImage(QSize(40, 40), QRNScrollBarStyle::ArrowUp, Qt::red, true);
    QCOMPARE(up.pixelColor(20, 12), QColor(Qt::red));
    QCOMPARE(up.pixelColor(20, 5).alpha(), 0);
    // The last argument true draws the outline, which paints even the corner pixel red.
    QCOMPARE(up.pixelColor(0, 0), QColor(Qt::red)); // outline
}

void tst_ScrollBar::hoverAndPress()
{
    Bar bar(Qt::Vertical);
    QRNScrollBarStyleAttribute a;
    a.m_handleHoverColor = Qt::red;
    a.m_handlePressColor = Qt::blue;
    bar.setStyleAttribute(a);
    bar.resize(10, 300);
    bar.setRange(0, 100);
    bar.setPageStep(20);
    bar.show();
    bar.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&bar));
    const QPoint centre = bar.handleRect().center();

    // Under the mouse but away from the handle: the track shows, the handle keeps its colour.
    bar.setAttribute(Qt::WA_UnderMouse, true);
    QImage image = bar.render();
    QCOMPARE(image.pixelColor(5, 250), kTrack);
    QCOMPARE(image.pixelColor(5, centre.y()), kHandle);

    // Pressing on the handle paints it in the press colour. The handle rectangle is read again
    // after the press.
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, centre);
    image = bar.render();
    QCOMPARE(image.pixelColor(5, bar.handleRect().center().y()), QColor(Qt::blue));
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, bar.handleRect().center());

    // A hover move over the handle paints it in the hover colour once the button is up.
    QHoverEvent hover(QEvent::HoverMove, bar.handleRect().center(), QPoint(0, 0));
    QApplication::sendEvent(&bar, &hover);
    image = bar.render();
    QCOMPARE(image.pixelColor(5, bar.handleRect().center().y()), QColor(Qt::red));
}

QTEST_MAIN(tst_ScrollBar)
#include "tst_ScrollBar.moc"
