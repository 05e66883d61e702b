/*
 * Drives the quick-start guide and its tip bubble through Qt Test. Each slot builds a guide,
 * starts it with OnStart, then moves through the steps with OnBtnNext or with clicks on the tip's
 * buttons. It then checks the guide's size, the tip's position, text and direction, and which
 * buttons show. Data-driven slots pair a _data table with the slot of the same name, which reads
 * its columns with QFETCH. Two static helpers are shared: checkButtonLine checks the tip's row of
 * buttons, and pointerApex renders the tip to find where its pointer ends.
 */
#include "app/QQuickStartTip.h"
#include "app/QQuickStartWidget.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QRNTranslator.h"
#include "frame/FrameFixture.h"
#include "widgets/controls/QRNBaseButton.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

// QTest runs the private slots in declaration order, with initTestCase first, and calls each slot
// once for every row its _data slot adds.
class tst_QQuickStartWidget : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every other slot, so the project set-up that FrameFixture provides is in
    // place for all of them.
    void initTestCase() { FrameFixture::setUpProject(); }
    void steps_data();
    void steps();
    void lastStepAndAgain();
    void skipAndFinishEndTheGuide_data();
    void skipAndFinishEndTheGuide();
    void tipSizeFollowsTheText();
    void stepTextsFollowTheLanguage();
    void tipPointsAtItsControl_data();
    void tipPointsAtItsControl();
    void picturesShowDifferentStates();

private:
    static void checkButtonLine(QQuickStartTip* tip);
    static QPoint pointerApex(QQuickStartTip* tip);
};

// The buttons sit on one line, 27 pixels above the bottom (35 for the turned bubble); Next and
// Finish 18 pixels inside the right edge, Skip and Learn again at x 18.
void tst_QQuickStartWidget::checkButtonLine(QQuickStartTip* tip)
{
    // Worked example: a tip 120 high that points up (direction 0) gives a line of 120 - 1 - 27 =
    // 92, so each button's centre must lie at y 91 to 93.
    const int line = tip->height() - 1 + (tip->direction() == 1 ? -35 : -27);
    for (QRNBaseButton* button : {tip->skipButton(), tip->nextButton(), tip->againButton(), tip->finishButton()}) {
        // The centre is y plus half the height with integer division, and one pixel of slack
        // absorbs that rounding.
        QVERIFY(qAbs(button->y() + button->height() / 2 - line) <= 1);
        QCOMPARE(button->height(), 20);
    }
    // geometry().right() is the last pixel column, so adding 1 gives an edge in the same sense as
    // width().
    QCOMPARE(tip->nextButton()->geometry().right() + 1, tip->width() - 18);
    QCOMPARE(tip->finishButton()->geometry().right() + 1, tip->width() - 18);
    QCOMPARE(tip->skipButton()->x(), 18);
    QCOMPARE(tip->againButton()->x(), 18);
}

void tst_QQuickStartWidget::steps_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QPoint>("tipAt");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("text");
    // Each row holds the step, its picture, the tip's expected top-left in the guide, the bubble
    // direction (1 is the turned bubble) and the step text or its opening part.
    QTest::newRow("1") << 1 << "eg_bg1.png" << QPoint(583, 468) << 0
                       << "Select or add a third-party application as a capture target.";
    QTest::newRow("2") << 2 << "eg_bg2.png" << QPoint(354, 77) << 0 << "Select the audio format, click the \"Start\"";
    QTest::newRow("3") << 3 << "eg_bg3.png" << QPoint(339, 78) << 0
                       << "When the target music capture is complete, click the \"Stop\" button.";
    QTest::newRow("4") << 4 << "eg_bg4.png" << QPoint(600, 426) << 1
                       << "You can crop, merge audio and edit audio ID3 tags. Then click \"Save\"";
    QTest::newRow("5") << 5 << "eg_bg5.png" << QPoint(486, 249) << 0 << "Locally saved music will be displayed";
}

// Each step: its picture sets the guide's size, the tip stands at the step's place with the
// step number, the text after eight blanks, and the bubble's direction.
void tst_QQuickStartWidget::steps()
{
    QFETCH(int, step);
    QFETCH(QString, picture);
    QFETCH(QPoint, tipAt);
    QFETCH(int, direction);
    QFETCH(QString, text);

    QWidget window;
    window.resize(918, 610);
    auto* guide = new QQuickStartWidget(&window);
    // The guide is hidden before the window shows, so the test proves that OnStart, and not the
    // window's show, makes it visible.
    guide->hide();
    window.show();
    QVERIFY(!guide->isVisible());
    guide->OnStart();
    QVERIFY(guide->isVisible());
    // Next is clicked step - 1 times, so step 4 takes three clicks and must reach the zero-based
    // index 3.
    for (int i = 1; i < step; ++i)
        QTest::mouseClick(guide->tip()->nextButton(), Qt::LeftButton);
    QCOMPARE(guide->currentIndex(), step - 1);

    const QImage image(QRNProjectPath::getResourcePath("/image/QuickStart/" + picture));
    QVERIFY2(!image.isNull(), qPrintable(picture));
    // QSize / 2 halves both dimensions, so an 1800x1184 picture gives a guide of 900x592.
    QCOMPARE(guide->size(), image.size() / 2);
    QCOMPARE(guide->minimumSize(), image.size() / 2);
    QQuickStartTip* tip = guide->tip();
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->pos(), tipAt);
    QCOMPARE(tip->stepText(), QStringLiteral("%1/5").arg(step));
    QCOMPARE(tip->direction(), direction);
    const QString shown = tip->label()->text();
    // The label wraps, so it is checked in two parts. The first 20 characters must follow the
    // eight blanks on the first line; the rest, with line breaks turned into spaces, need only
    // appear somewhere.
    QVERIFY(shown.startsWith(QString(8, ' ') + text.left(20)));
    QVERIFY2(QString(shown).replace('\n', ' ').contains(text.mid(20)), qPrintable(shown));
    // The label sits 8 pixels higher on the turned bubble: y 24 there, 32 otherwise.
    QCOMPARE(tip->label()->pos(), QPoint(18, direction == 1 ? 24 : 32));
    checkButtonLine(tip);
    // Only step 5 swaps Skip and Next for Finish and Learn again.
    const bool last = step == 5;
    QCOMPARE(tip->skipButton()->isVisible(), !last);
    QCOMPARE(tip->nextButton()->isVisible(), !last);
    QCOMPARE(tip->finishButton()->isVisible(), last);
    QCOMPARE(tip->againButton()->isVisible(), last);
}

void tst_QQuickStartWidget::lastStepAndAgain()
{
    QQuickStartWidget guide;
    guide.OnStart();
    for (int i = 0; i < 4; ++i)
        guide.OnBtnNext();
    QCOMPARE(guide.currentIndex(), 4);
    // Next on the last step is ignored, so the index stays 4 and the step text stays 5/5.
    guide.OnBtnNext();
    QCOMPARE(guide.currentIndex(), 4);
    QCOMPARE(guide.tip()->stepText(), QStringLiteral("5/5"));

    // Learn again restarts at index 0, with the first step's text, its buttons and its tip
    // position (583, 468).
    QTest::mouseClick(guide.tip()->againButton(), Qt::LeftButton);
    QCOMPARE(guide.currentIndex(), 0);
    QCOMPARE(guide.tip()->stepText(), QStringLiteral("1/5"));
    // isVisibleTo is used because this guide is never shown, so isVisible would be false for every
    // child.
    QVERIFY(guide.tip()->skipButton()->isVisibleTo(&guide));
    QVERIFY(guide.tip()->nextButton()->isVisibleTo(&guide));
    QVERIFY(!guide.tip()->againButton()->isVisibleTo(&guide));
    QCOMPARE(guide.tip()->pos(), QPoint(583, 468));
}

void tst_QQuickStartWidget::skipAndFinishEndTheGuide_data()
{
    QTest::addColumn<int>("step");
    QTest::newRow("skip on step 1") << 0;
    QTest::newRow("skip on step 3") << 2;
    QTest::newRow("finish on step 5") << 4;
}

void tst_QQuickStartWidget::skipAndFinishEndTheGuide()
{
    QFETCH(int, step);
    QWidget window;
    auto* guide = new QQuickStartWidget(&window);
    window.show();
    guide->OnStart();
    for (int i = 0; i < step; ++i)
        guide->OnBtnNext();
    // The spy is attached after the stepping, so it counts only the signal from the closing click.
    QSignalSpy finished(guide, &QQuickStartWidget::emitQuickStartFinish);
    // Index 4 is the last step, where Skip is hidden and Finish shows in its place.
    QRNBaseButton* button = step == 4 ? guide->tip()->finishButton() : guide->tip()->skipButton();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!guide->isVisible());
    QVERIFY(!guide->tip()->isVisible());
    // It starts over from step 1 next time.
    guide->OnStart();
    QCOMPARE(guide->currentIndex(), 0);
}

// 294 wide; one label line of height per line of text plus 78; a text of more than 20 lines is
// cut to 20 with the last one elided.
void tst_QQuickStartWidget::tipSizeFollowsTheText()
{
    QQuickStartTip tip;
    const QFontMetrics metrics(tip.label()->font());
    const QStringList words = QString("capture the sound of any application you choose").split(' ');
    const struct {
        int words;
        int lines;
    } cases[] = {{3, 1}, {20, -1}, {400, 20}};
    for (const auto& c : cases) {
        QStringList text;
        for (int i = 0; i < c.words; ++i)
            text << words.at(i % words.size());
        // Only the text changes between cases; the other arguments stay fixed, so any size change
        // comes from the text alone.
        tip.setTipInfo("2/5", text.join(' '), 0, 0, false);
        const QString shown = tip.label()->text();
        const int lines = shown.count('\n') + 1;
        if (c.lines > 0)
            QCOMPARE(lines, c.lines);
        else
            QVERIFY(lines > 1 && lines < 20);
        // Worked example: one line in a font 16 high gives a tip of 294 x 94.
        QCOMPARE(tip.size(), QSize(294, metrics.height() * lines + 78));
        for (const QString& line : shown.split('\n'))
            QVERIFY2(metrics.horizontalAdvance(line) <= 264, qPrintable(line));
        if (c.words == 400)
            QVERIFY(shown.endsWith(QChar(0x2026)));
    }
}

// The steps take the language of the moment the guide starts; the buttons follow at once.
void tst_QQuickStartWidget::stepTextsFollowTheLanguage()
{
    QQuickStartWidget guide;
    guide.OnStart();
    const QString english = guide.tip()->label()->text();
    const int nextWidth = guide.tip()->nextButton()->width();
    // A button is as wide as its text's advance, but at least 34, plus 16: an advance of 30 still
    // gives 50.
    QCOMPARE(nextWidth, qMax(guide.tip()->nextButton()->fontMetrics().horizontalAdvance("Next"), 34) + 16);

    QRNTranslator translator;
    QVERIFY(translator.loadFile(QRNProjectPath::getResourcePath("/Language/Translate.xml")));
    translator.setCurLanguage(RN_PRO::German);
    QCoreApplication::installTranslator(&translator);
    guide.retranslateUi();
    // retranslateUi leaves the shown step text untouched; it stays English until the next OnStart.
    QCOMPARE(guide.tip()->label()->text(), english);
    const QString weiter = QCoreApplication::translate("QQuickStartTip", "Next");
    // Without a German word for Next, the comparisons below would pass without proving anything.
    QVERIFY(weiter != QLatin1String("Next"));
    QCOMPARE(guide.tip()->nextButton()->text(), weiter);
    QCOMPARE(guide.tip()->nextButton()->width(),
             qMax(guide.tip()->nextButton()->fontMetrics().horizontalAdvance(weiter), 34) + 16);

    guide.OnStart();
    const QString german = guide.tip()->label()->text();
    const QString expected = QCoreApplication::translate(
        "QQuickStartWidget", "Select or add a third-party application as a capture target.");
    // The translator is removed before the checks below, so a failing check, which returns at
    // once, cannot leave it installed.
    QCoreApplication::removeTranslator(&translator);
    QVERIFY(expected != QLatin1String("Select or add a third-party application as a capture target."));
    // Line breaks from wrapping become spaces, so the label must equal eight blanks plus the one
    // translated sentence.
    QCOMPARE(QString(german).replace('\n', ' '), QString(8, ' ') + expected);
}

// Where the bubble's pointer ends, in the tip's coordinates: the outermost drawn row on the side
// it points to (up for direction 0, down for 1), which must be narrow, or there is no pointer.
QPoint tst_QQuickStartWidget::pointerApex(QQuickStartTip* tip)
{
    QImage drawn(tip->size(), QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    // Only DrawChildren is passed, without DrawWindowBackground, so pixels outside the painted
    // bubble stay transparent.
    tip->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    const bool down = tip->direction() == 1;
    for (int i = 0; i < drawn.height(); ++i) {
        // Rows are scanned from the pointing side inward, so the first row with drawn pixels is
        // the pointer's end.
        const int y = down ? drawn.height() - 1 - i : i;
        int first = -1, last = -1;
        for (int x = 0; x < drawn.width(); ++x) {
            // Only pixels with alpha 128 or more count, so faint anti-aliased fringes do not widen
            // the row.
            if (qAlpha(drawn.pixel(x, y)) >= 128) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (first >= 0)
            return last - first < 12 ? QPoint((first + last) / 2, y) : QPoint(-1, -1);
    }
    return QPoint(-1, -1);
}

void tst_QQuickStartWidget::tipPointsAtItsControl_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("control");
    QTest::newRow("1 the add area's button") << 1 << "add application";
    QTest::newRow("2 Start") << 2 << "Start";
    QTest::newRow("3 Stop") << 3 << "Stop";
    QTest::newRow("4 Save") << 4 << "Save";
    QTest::newRow("5 the history records") << 5 << "history records";
}

// Each step's picture is a shot of the recorder; the rectangle of the control its tip explains
// was taken with the shot and is kept beside it. The pointer of the tip, where the step puts the
// tip, ends next to that control, on the side it points to.
void tst_QQuickStartWidget::tipPointsAtItsControl()
{
    QFETCH(int, step);
    QFETCH(QString, control);
    // QUICKSTART_DIR names the folder of the per-step JSON files. Each file holds step, control
    // and rect as [x, y, width, height].
    QFile file(QString(QUICKSTART_DIR) + QString("/eg_bg%1.json").arg(step));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QJsonObject about = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(about.value("step").toInt(), step);
    QCOMPARE(about.value("control").toString(), control);
    const QJsonArray r = about.value("rect").toArray();
    const QRect rect(r.at(0).toInt(), r.at(1).toInt(), r.at(2).toInt(), r.at(3).toInt());
    QVERIFY(!rect.isEmpty());

    QQuickStartWidget guide;
    guide.OnStart();
    for (int i = 1; i < step; ++i)
        guide.OnBtnNext();
    // The rectangle is in the guide's coordinates, so it must fit inside the guide.
    QVERIFY(QRect(QPoint(), guide.size()).contains(rect));
    QQuickStartTip* tip = guide.tip();
    const QPoint apex = pointerApex(tip);
    QVERIFY2(apex.x() >= 0, "the bubble has no pointer");
    // Adding the step's tipPos moves the apex from the tip's coordinates into the guide's.
    const QPoint at = guide.steps().at(step - 1).tipPos + apex;
    // dx and dy measure how far the apex lies outside the rectangle on each axis, and are 0 where
    // it lies within. For example, apex x 300 against a rect spanning 310 to 400 gives dx 10.
    const int dx = qMax(0, qMax(rect.left() - at.x(), at.x() - rect.right()));
    const int dy = qMax(0, qMax(rect.top() - at.y(), at.y() - rect.bottom()));
    const QString where = QString("pointer at (%1, %2), %3 at (%4, %5) %6 x %7")
                              .arg(at.x()).arg(at.y()).arg(control).arg(rect.x()).arg(rect.y())
                              .arg(rect.width()).arg(rect.height());
    // The apex may lie at most 20 pixels from the control, compared squared so no square root is
    // needed.
    QVERIFY2(dx * dx + dy * dy <= 20 * 20, qPrintable(where));
    // A downward pointer needs the control's bottom below it; an upward one needs the control's
    // top above it.
    if (tip->direction() == 1)
        QVERIFY2(rect.bottom() > at.y(), qPrintable(where));
    else
        QVERIFY2(rect.top() < at.y(), qPrintable(where));
}

// Five states of the recorder, not one picture five times: any two pictures differ in a good
// part of their pixels.
void tst_QQuickStartWidget::picturesShowDifferentStates()
{
    QList<QImage> pictures;
    for (int step = 1; step <= 5; ++step) {
        const QImage picture(QRNProjectPath::getResourcePath(QString("/image/QuickStart/eg_bg%1.png").arg(step)));
        // All five pictures must share one size, because the comparison below reads both pictures
        // with the first one's width and height.
        QCOMPARE(picture.size(), QSize(1800, 1184));
        // ARGB32 makes every scan line an array of QRgb, which the reinterpret_cast below relies
        // on.
        pictures << picture.convertToFormat(QImage::Format_ARGB32);
    }
    // b starts after a, so each of the 10 pairs among the 5 pictures is compared once.
    for (int a = 0; a < pictures.size(); ++a) {
        for (int b = a + 1; b < pictures.size(); ++b) {
            qint64 differing = 0;
            for (int y = 0; y < pictures[a].height(); ++y) {
                const QRgb* pa = reinterpret_cast<const QRgb*>(pictures[a].constScanLine(y));
                const QRgb* pb = reinterpret_cast<const QRgb*>(pictures[b].constScanLine(y));
                for (int x = 0; x < pictures[a].width(); ++x)
                    differing += pa[x] != pb[x];
            }
            // 1800 x 1184 is 2,131,200 pixels, so a share above 0.02 means more than 42,624 pixels
            // differ.
            const double share = double(differing) / (pictures[a].width() * pictures[a].height());
            QVERIFY2(share > 0.02, qPrintable(QString("steps %1 and %2 differ in %3 of their pixels")
                                                  .arg(a + 1).arg(b + 1).arg(share)));
        }
    }
}

// QTEST_MAIN creates the application and runs the slots. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_QQuickStartWidget)
#include "tst_QQuickStartWidget.moc"
