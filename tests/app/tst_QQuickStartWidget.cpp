#include "app/QQuickStartTip.h"
#include "app/QQuickStartWidget.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QRNTranslator.h"
#include "frame/FrameFixture.h"
#include "widgets/controls/QRNBaseButton.h"

#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

class tst_QQuickStartWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FrameFixture::setUpProject(); }
    void steps_data();
    void steps();
    void lastStepAndAgain();
    void skipAndFinishEndTheGuide_data();
    void skipAndFinishEndTheGuide();
    void tipSizeFollowsTheText();
    void stepTextsFollowTheLanguage();

private:
    static void checkButtonLine(QQuickStartTip* tip);
};

// The buttons sit on one line, 27 pixels above the bottom (35 for the turned bubble); Next and
// Finish 18 pixels inside the right edge, Skip and Learn again at x 18.
void tst_QQuickStartWidget::checkButtonLine(QQuickStartTip* tip)
{
    const int line = tip->height() - 1 + (tip->direction() == 1 ? -35 : -27);
    for (QRNBaseButton* button : {tip->skipButton(), tip->nextButton(), tip->againButton(), tip->finishButton()}) {
        QVERIFY(qAbs(button->y() + button->height() / 2 - line) <= 1);
        QCOMPARE(button->height(), 20);
    }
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
    guide->hide();
    window.show();
    QVERIFY(!guide->isVisible());
    guide->OnStart();
    QVERIFY(guide->isVisible());
    for (int i = 1; i < step; ++i)
        QTest::mouseClick(guide->tip()->nextButton(), Qt::LeftButton);
    QCOMPARE(guide->currentIndex(), step - 1);

    const QImage image(QRNProjectPath::getResourcePath("/image/QuickStart/" + picture));
    QVERIFY2(!image.isNull(), qPrintable(picture));
    QCOMPARE(guide->size(), image.size() / 2);
    QCOMPARE(guide->minimumSize(), image.size() / 2);
    QQuickStartTip* tip = guide->tip();
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->pos(), tipAt);
    QCOMPARE(tip->stepText(), QStringLiteral("%1/5").arg(step));
    QCOMPARE(tip->direction(), direction);
    const QString shown = tip->label()->text();
    QVERIFY(shown.startsWith(QString(8, ' ') + text.left(20)));
    QVERIFY2(QString(shown).replace('\n', ' ').contains(text.mid(20)), qPrintable(shown));
    QCOMPARE(tip->label()->pos(), QPoint(18, direction == 1 ? 24 : 32));
    checkButtonLine(tip);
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
    guide.OnBtnNext();
    QCOMPARE(guide.currentIndex(), 4);
    QCOMPARE(guide.tip()->stepText(), QStringLiteral("5/5"));

    QTest::mouseClick(guide.tip()->againButton(), Qt::LeftButton);
    QCOMPARE(guide.currentIndex(), 0);
    QCOMPARE(guide.tip()->stepText(), QStringLiteral("1/5"));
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
    QSignalSpy finished(guide, &QQuickStartWidget::emitQuickStartFinish);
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
        tip.setTipInfo("2/5", text.join(' '), 0, 0, false);
        const QString shown = tip.label()->text();
        const int lines = shown.count('\n') + 1;
        if (c.lines > 0)
            QCOMPARE(lines, c.lines);
        else
            QVERIFY(lines > 1 && lines < 20);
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
    QCOMPARE(nextWidth, qMax(guide.tip()->nextButton()->fontMetrics().horizontalAdvance("Next"), 34) + 16);

    QRNTranslator translator;
    QVERIFY(translator.loadFile(QRNProjectPath::getResourcePath("/Language/Translate.xml")));
    translator.setCurLanguage(RN_PRO::German);
    QCoreApplication::installTranslator(&translator);
    guide.retranslateUi();
    QCOMPARE(guide.tip()->label()->text(), english);
    const QString weiter = QCoreApplication::translate("QQuickStartTip", "Next");
    QVERIFY(weiter != QLatin1String("Next"));
    QCOMPARE(guide.tip()->nextButton()->text(), weiter);
    QCOMPARE(guide.tip()->nextButton()->width(),
             qMax(guide.tip()->nextButton()->fontMetrics().horizontalAdvance(weiter), 34) + 16);

    guide.OnStart();
    const QString german = guide.tip()->label()->text();
    const QString expected = QCoreApplication::translate(
        "QQuickStartWidget", "Select or add a third-party application as a capture target.");
    QCoreApplication::removeTranslator(&translator);
    QVERIFY(expected != QLatin1String("Select or add a third-party application as a capture target."));
    QCOMPARE(QString(german).replace('\n', ' '), QString(8, ' ') + expected);
}

QTEST_MAIN(tst_QQuickStartWidget)
#include "tst_QQuickStartWidget.moc"
