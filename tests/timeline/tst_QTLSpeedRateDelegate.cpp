// The speed strip: its cells, separators, colours and selection frame probed in a rendered
// picture, and the label texts and areas, measured with the metrics of the font in use.

#include "TimelineFixture.h"

#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QRNTranslator.h"

#include "timeline/effects/QTLSpeedRateController.h"
#include "timeline/effects/QTLSpeedRateDelegate.h"
#include "timeline/effects/QTLSpeedRateEventFilter.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/view/QTrackOptionItem.h"
#include "timeline/view/QTrackView.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QtTest>

#include <memory>

namespace {
// Every shaped block here works out at 100 px per second: 12 s over the 1200 px rect, or 10 s over
// the 1000 px strip after the trim.
constexpr qint64 kSecond = TimelineFixture::kSecond;
// Top of the option rect inside the image. Rows above it and below the strip stay black, so the
// pixel checks read kTop + n.
constexpr int kTop = 10;

// Tooltip callback for hostLabels. It prints both times divided by 1000, so hostLabels expects a
// play time of 5 * kSecond to print as 5000.
QString hostLabel(const long long& source, const long long& play)
{
    return QStringLiteral("%1/%2").arg(source / 1000).arg(play / 1000);
}
}

class tst_QTLSpeedRateDelegate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void stripCells();
    void selectionFrame();
    void normalSpeedShowsNothing();
    void labels_data();
    void labels();
    void labelArea_data();
    void labelArea();
    void hostLabels();
    void labelsAfterLanguageChange();
    void cellInsideTrim();

private:
    // The delegate belongs to the fixture's view. Whatever is set on it, such as the tooltip
    // callback or the button image, lasts until cleanup drops that fixture.
    QTLSpeedRateDelegate* painter() { return m_fixture->view()->speedRateFilter()->speedRateDelegate(); }
    // video0 as 2 s plain, 2 s frozen, 8 s plain.
    void shapeSections(QMediaBlockChunk* block);
    QImage render(QMediaBlockChunk* block, bool withFrame);

    std::unique_ptr<TimelineFixture> m_fixture;
};

// QtTest runs init before each slot and cleanup after it, so each test gets a fresh fixture and
// the speed sections shaped on video0 never carry into the next test.
void tst_QTLSpeedRateDelegate::init() { m_fixture.reset(new TimelineFixture(true, false)); }
void tst_QTLSpeedRateDelegate::cleanup() { m_fixture.reset(); }

// The source parts add up to 2 + 0 + 8 = 10 s, matching setSourceDoration, and the play parts to 2
// + 2 + 8 = 12 s, matching the block duration. A failing QVERIFY here returns only from this
// helper, and the calling test goes on.
void tst_QTLSpeedRateDelegate::shapeSections(QMediaBlockChunk* block)
{
    block->setSourceDoration(10 * kSecond);
    block->setBlockDuration(12 * kSecond);
    QList<QTLSpeedRateInfo> sections{QTLSpeedRateInfo(2 * kSecond, 2 * kSecond), QTLSpeedRateInfo(0, 2 * kSecond),
                                     QTLSpeedRateInfo(8 * kSecond, 8 * kSecond)};
    QVERIFY(QTLSpeedRateEventFilter::initMediaMultiSpeedData(block, sections));
}

QImage tst_QTLSpeedRateDelegate::render(QMediaBlockChunk* block, bool withFrame)
{
    // The image is 200 px wider than the 1200 px block and taller than the rect, so anything
    // painted past the block's end or below the strip shows against the black fill.
    QImage image(1400, 60, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, kTop, 1200, 40);
    QTrackOptionItem item;
    painter()->paint(&p, option, item, block);
    // The frame is painted after the strip, so it lies on top of the cells.
    if (withFrame)
        painter()->paintSelectSection(&p, option, item, block);
    return image;
}

void tst_QTLSpeedRateDelegate::stripCells()
{
    QMediaBlockChunk* block = m_fixture->video0;
    shapeSections(block);
    QVERIFY(painter()->showSpeedDraw(block));
    const QImage image = render(block, false);
    // At 100 px/s the cells run 0-199, 200-399 and 400-1199; each after the first starts
    // with a separator.
    QCOMPARE(image.pixelColor(3, kTop + 2), QColor(42, 49, 55));
    QCOMPARE(image.pixelColor(200, kTop + 1), QColor(53, 60, 65));
    QCOMPARE(image.pixelColor(200, kTop + 19), QColor(53, 60, 65));
    QCOMPARE(image.pixelColor(203, kTop + 2), QColor(32, 36, 42));
    QCOMPARE(image.pixelColor(400, kTop + 10), QColor(53, 60, 65));
    QCOMPARE(image.pixelColor(1195, kTop + 2), QColor(42, 49, 55));
    // The strip is 20 px high and ends with the block.
    QCOMPARE(image.pixelColor(3, kTop + 20), QColor(Qt::black));
    QCOMPARE(image.pixelColor(1200, kTop + 2), QColor(Qt::black));
    // speedDrawRect keeps the option's left, top and width and cuts the height from 40 to 20.
    QCOMPARE(painter()->speedDrawRect(QRect(0, kTop, 1200, 40)), QRect(0, kTop, 1200, 20));
}

void tst_QTLSpeedRateDelegate::selectionFrame()
{
    QMediaBlockChunk* block = m_fixture->video0;
    shapeSections(block);
    // With no section selected the frame pass paints nothing, so both renders match.
    QCOMPARE(render(block, true), render(block, false));
    // 3 s falls in the 2-4 s section, so the middle cell is the one outlined.
    block->getSpeedRateController()->setSelectSection(3 * kSecond);
    const QImage image = render(block, true);
    const QColor frame(255, 200, 46);
    // The outline runs along the cell's outermost pixels, x 200-399 and the strip's 20 rows.
    QCOMPARE(image.pixelColor(300, kTop), frame);
    QCOMPARE(image.pixelColor(200, kTop + 10), frame);
    QCOMPARE(image.pixelColor(399, kTop + 10), frame);
    QCOMPARE(image.pixelColor(300, kTop + 19), frame);
    // x 400 and row kTop + 20 lie just outside the cell, and the fill at (203, kTop + 2) is
    // unchanged, so only an outline is drawn. The first cell's top edge gets none.
    QVERIFY(image.pixelColor(400, kTop + 10) != frame);
    QVERIFY(image.pixelColor(300, kTop + 20) != frame);
    QCOMPARE(image.pixelColor(203, kTop + 2), QColor(32, 36, 42));
    QVERIFY(image.pixelColor(100, kTop) != frame);
}

void tst_QTLSpeedRateDelegate::normalSpeedShowsNothing()
{
    QMediaBlockChunk* block = m_fixture->video0;
    block->getSpeedRateController()->getMultiSpeedRate();
    // With no speed sections given, the block is not shown: the full render equals a plain black
    // image, and no section rect exists.
    QVERIFY(!painter()->showSpeedDraw(block));
    QImage blank(1400, 60, QImage::Format_ARGB32);
    blank.fill(Qt::black);
    QCOMPARE(render(block, true), blank);
    QVERIFY(painter()->speedSectionRect(block, QRect(0, kTop, 1000, 20), 0).isNull());
}

void tst_QTLSpeedRateDelegate::labels_data()
{
    QTest::addColumn<qint64>("source");
    QTest::addColumn<qint64>("play");
    QTest::addColumn<QString>("text");
    // The ratio is source over play, shown with two decimals: 3 / 2 = 1.50 is Fast, 1 / 3 = 0.33
    // is Slow and 2 / 2 is Normal. A source of 0 gives the freeze label with no ratio.
    QTest::newRow("3 s over 2 s") << 3 * kSecond << 2 * kSecond << "Fast 1.50x";
    QTest::newRow("1 s over 3 s") << kSecond << 3 * kSecond << "Slow 0.33x";
    QTest::newRow("2 s over 2 s") << 2 * kSecond << 2 * kSecond << "Normal 1.00x";
    QTest::newRow("freeze frame") << qint64(0) << 5 * kSecond << "Freeze Frame";
}

void tst_QTLSpeedRateDelegate::labels()
{
    QFETCH(qint64, source);
    QFETCH(qint64, play);
    QFETCH(QString, text);
    QCOMPARE(painter()->getSpeedText(source, play), text);
}

void tst_QTLSpeedRateDelegate::labelArea_data()
{
    QTest::addColumn<int>("cellWidth");
    QTest::newRow("a roomy cell") << 200;
    QTest::newRow("a cell narrower than its label") << 30;
}

// The label area is the text's width and 10 px, at most the cell, centred in it. A button
// picture that does not exist adds nothing.
void tst_QTLSpeedRateDelegate::labelArea()
{
    QFETCH(int, cellWidth);
    painter()->setSpeedButtonImage(QStringLiteral("/nonexistent/speed.png"));
    const qint64 source = 3 * kSecond, play = 2 * kSecond;
    const QRect cell(50, kTop, cellWidth, 20);
    // The width is measured with the delegate's own font, so the expectation follows whatever font
    // is in use.
    const int text = QFontMetrics(painter()->font()).boundingRect(QRect(), Qt::TextSingleLine, "Fast 1.50x").width();
    const int width = std::min(text + 10, cellWidth);
    // For the 200 px cell the area is the text plus 10, shifted right by half the spare width. For
    // the 30 px cell the text does not fit, so the width is the whole 30 and x stays 50.
    QCOMPARE(painter()->getResponseRect(cell, source, play), QRect(50 + (cellWidth - width) / 2, kTop, width, 20));
    // The button area is 1 px wide at the cell's rightmost column, e.g. x 249 for the 200 px cell
    // starting at 50.
    QCOMPARE(painter()->getSpeedBtnRect(cell), QRect(cell.right(), kTop, 1, 20));
}

void tst_QTLSpeedRateDelegate::hostLabels()
{
    // While a callback is set it supplies every label, the freeze case included. Setting nullptr
    // brings the built-in texts back.
    painter()->setToolTipCallBack(hostLabel);
    QCOMPARE(painter()->getSpeedText(0, 5 * kSecond), QStringLiteral("0/5000"));
    QCOMPARE(painter()->getSpeedText(3 * kSecond, 2 * kSecond), QStringLiteral("3000/2000"));
    painter()->setToolTipCallBack(nullptr);
    QCOMPARE(painter()->getSpeedText(0, 5 * kSecond), QStringLiteral("Freeze Frame"));
}

void tst_QTLSpeedRateDelegate::labelsAfterLanguageChange()
{
    QRNTranslator translator;
    QVERIFY(translator.loadFile(QRNProjectPath::getResourcePath("/Language/Translate.xml")));
    // German is chosen before the translator is installed. getSpeedText then returns the
    // translated words with the same ratio digits.
    translator.setCurLanguage(RN_PRO::German);
    QVERIFY(QCoreApplication::installTranslator(&translator));
    const QStringList labels{painter()->getSpeedText(3 * kSecond, 2 * kSecond),
                             painter()->getSpeedText(kSecond, 3 * kSecond), painter()->getSpeedText(0, kSecond)};
    // The labels are read first and the translator is removed before the check, so the language
    // change ends here whatever the comparison gives.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(labels, (QStringList{"Schnell 1.50x", "Langsam 0.33x", "Standbild"}));
}

// A section wholly inside the left trim has no cell; the next one starts at the block's left.
void tst_QTLSpeedRateDelegate::cellInsideTrim()
{
    QMediaBlockChunk* block = m_fixture->video0;
    shapeSections(block);
    // With 2 s trimmed on the left and 10 s over the 1000 px strip, the 0-2 s section lies in the
    // trim. The 2-4 s section maps to x 0-199 and the 4-12 s section to x 200-999, each found by a
    // time inside it.
    block->setTrimLeftTimeLeng(2 * kSecond);
    block->setBlockDuration(10 * kSecond);
    const QRect strip(0, kTop, 1000, 20);
    QVERIFY(painter()->speedSectionRect(block, strip, kSecond).isNull());
    QCOMPARE(painter()->speedSectionRect(block, strip, 2 * kSecond), QRect(0, kTop, 200, 20));
    QCOMPARE(painter()->speedSectionRect(block, strip, 4 * kSecond), QRect(200, kTop, 800, 20));
}

// QTEST_MAIN supplies main(). The .moc include after it is needed because this Q_OBJECT class is
// declared in the .cpp file.
QTEST_MAIN(tst_QTLSpeedRateDelegate)
#include "tst_QTLSpeedRateDelegate.moc"
