/*
 * Tests the style-function registry and the image-drawing helpers. The registry tests reset the
 * QRNInitStyleManager singleton in init and register two plain functions, styleA and styleB. Their
 * different increments to g_calls show which function InitStyle ran and how often. The drawing
 * tests paint images of known colours through QBaseImageDraw and check chosen pixels with
 * StripImages::near. The last tests read the generated image files, located through environment
 * variables, and check their sizes and that their stretched parts are plain.
 */
#include "widgets/windows/QBaseImageDraw.h"
#include "widgets/windows/QRNBaseControlStyle.h"
#include "widgets/windows/QRNInitStyleManager.h"

#include "widgets/StripImages.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

using StripImages::near;

namespace {
// Records the last styled widget. styleA adds 1 and styleB adds 100, so a total of 100 means only
// styleB ran, and 2 means styleA ran twice.
QObject* g_styled = nullptr;
int g_calls = 0;
void styleA(void* widget)
{
    g_styled = static_cast<QObject*>(widget);
    g_calls += 1;
}
void styleB(void* widget)
{
    g_styled = static_cast<QObject*>(widget);
    g_calls += 100;
}
}

class TestStyleDrawing : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Drops the singleton so registrations and palette changes from one test do not reach the
        // next; getInstance builds a fresh one.
        QRNInitStyleManager::releaseInstance();
        g_styled = nullptr;
        g_calls = 0;
    }

    void emptyTagIsCommon()
    {
        QObject widget;
        auto* manager = QRNInitStyleManager::getInstance();
        // Registering with an empty tag stores the function under Common.
        manager->setControlStyleFun(RN_UI::CS_Button, styleA, QString());
        QVERIFY(manager->getControlStyleFun(RN_UI::CS_Button, QStringLiteral("Common")) == &styleA);
        QVERIFY(QRNInitStyleManager::InitStyle(&widget, RN_UI::CS_Button, QStringLiteral("Common"), QString()));
        // An empty tag in InitStyle is also looked up as Common, hence two calls in all.
        QVERIFY(QRNInitStyleManager::InitStyle(&widget, RN_UI::CS_Button, QString(), QString()));
        QCOMPARE(g_styled, &widget);
        QCOMPARE(g_calls, 2);
    }

    void missingTagWarnsWithoutFallback()
    {
        QObject widget;
        QRNInitStyleManager::getInstance()->setControlStyleFun(RN_UI::CS_Button, styleA, QString());
        // The warning text is matched exactly, including the numeric type and the note argument.
        QTest::ignoreMessage(QtWarningMsg,
                             "Warning!!!QRNInitStyleManager::InitStyle:type(2)tagName(BUTTON_STRESS) StyleFun not "
                             "configured!note(QXBNoteMessageBox::InitCtrl)");
        // Only Common is registered. An unknown tag fails instead of falling back to Common, and
        // no style function runs.
        QVERIFY(!QRNInitStyleManager::InitStyle(&widget, RN_UI::CS_Button, QStringLiteral("BUTTON_STRESS"),
                                                QStringLiteral("QXBNoteMessageBox::InitCtrl")));
        QCOMPARE(g_calls, 0);

        QTest::ignoreMessage(QtWarningMsg, "Warning!!!QRNInitStyleManager::InitStyle:type(99)tagName(Common) StyleFun "
                                           "not configured!note()");
        // An unregistered control type fails as well, and the warning shows the empty tag as
        // Common.
        QVERIFY(!QRNInitStyleManager::InitStyle(&widget, RN_UI::RNControlStyleType(99), QString(), QString()));
    }

    void nullWidgetRefusedBeforeLookup()
    {
        QTest::ignoreMessage(QtWarningMsg, "QRNInitStyleManager::InitStyle: wgt is empty!");
        // A null widget is refused with its own warning before any table lookup.
        QVERIFY(!QRNInitStyleManager::InitStyle(nullptr, RN_UI::CS_Label, QString(), QString()));
    }

    void secondRegistrationReplacesWithWarning()
    {
        QObject widget;
        auto* manager = QRNInitStyleManager::getInstance();
        manager->setControlStyleFun(RN_UI::CS_Window, styleA, QStringLiteral("STYLE_MESSAGE_DLG"));
        QTest::ignoreMessage(QtWarningMsg,
                             "QRNBaseControlStyle::addStyle: type(23),tagName(STYLE_MESSAGE_DLG) Style is exit! will "
                             "cover old!");
        // Registering the same type and tag again warns and replaces the old function: only styleB
        // runs, so the total is 100, not 101.
        manager->setControlStyleFun(RN_UI::CS_Window, styleB, QStringLiteral("STYLE_MESSAGE_DLG"));
        QVERIFY(QRNInitStyleManager::InitStyle(&widget, RN_UI::CS_Window, QStringLiteral("STYLE_MESSAGE_DLG"), QString()));
        QCOMPARE(g_calls, 100);
    }

    void tablesAddAndRemove()
    {
        auto* manager = QRNInitStyleManager::getInstance();
        manager->setControlStyleFun(RN_UI::CS_CheckBox, styleA, QStringLiteral("x"));
        manager->setControlStyleFun(RN_UI::CS_CheckBox, styleB, QStringLiteral("y"));
        // Registering functions created the table for this type on demand.
        QCOMPARE(manager->controlStyle(RN_UI::CS_CheckBox)->getControlType(), RN_UI::CS_CheckBox);

        // addControlStyle replaces the existing table with an empty one, dropping both the x and y
        // registrations.
        QRNBaseControlStyle* fresh = manager->addControlStyle(RN_UI::CS_CheckBox);
        QCOMPARE(manager->controlStyle(RN_UI::CS_CheckBox), fresh);
        QVERIFY(!manager->getControlStyleFun(RN_UI::CS_CheckBox, QStringLiteral("x")));
        QVERIFY(!manager->getControlStyleFun(RN_UI::CS_CheckBox, QStringLiteral("y")));

        // Removal succeeds once; a second removal reports false and leaves no table for the type.
        QVERIFY(manager->removeControlStyle(RN_UI::CS_CheckBox));
        QVERIFY(!manager->removeControlStyle(RN_UI::CS_CheckBox));
        QVERIFY(!manager->controlStyle(RN_UI::CS_CheckBox));
    }

    void paletteDefaultsAndCopies()
    {
        auto* manager = QRNInitStyleManager::getInstance();
        // projectPalette returns a copy, so changing it has no effect on the manager until
        // setProjectPalette is called.
        QRNProjectPalette palette = manager->projectPalette();
        QCOMPARE(palette.textColor, QColor(0, 0, 0));
        QCOMPARE(palette.auxColor1, QColor(0, 0, 0));
        QCOMPARE(palette.auxColor2, QColor(0, 0, 0));
        QCOMPARE(palette.linkColor, QColor(0, 0, 255));
        QCOMPARE(palette.auxColor3, QColor(255, 0, 0));

        palette.auxColor3 = QColor(220, 49, 99);
        QCOMPARE(manager->projectPalette().auxColor3, QColor(255, 0, 0));
        manager->setProjectPalette(palette);
        QCOMPARE(manager->projectPalette().auxColor3, QColor(220, 49, 99));

        // Releasing the instance brings back the default palette.
        QRNInitStyleManager::releaseInstance();
        QCOMPARE(QRNInitStyleManager::getInstance()->projectPalette().auxColor3, QColor(255, 0, 0));
    }

    // A 2x source whose corner, edge and centre regions have their own colours, cut at the
    // corner size the nine-part drawing must use for this target; every target region's
    // centre must then show its region's colour.
    void nineGridCorners_data()
    {
        QTest::addColumn<QSize>("imagePixels");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<QSize>("corner");
        // corner is the expected corner-cell size in target pixels. The source cells are twice
        // that because the source is 2x.
        QTest::newRow("30x30 into 100x10") << QSize(30, 30) << QSize(100, 10) << QSize(5, 3);
        QTest::newRow("120x60 into 200x90") << QSize(120, 60) << QSize(200, 90) << QSize(20, 10);
        QTest::newRow("120x60 into 45x24") << QSize(120, 60) << QSize(45, 24) << QSize(15, 8);
        // A target under 3 pixels wide is expected to get no corner width, so only the edge probes
        // apply.
        QTest::newRow("target narrower than 3") << QSize(30, 30) << QSize(2, 30) << QSize(0, 5);
    }

    void nineGridCorners()
    {
        QFETCH(QSize, imagePixels);
        QFETCH(QSize, target);
        QFETCH(QSize, corner);
        const QColor cornerColour(220, 20, 20), edgeColour(20, 220, 20), centreColour(20, 20, 220);
        QImage source(imagePixels, QImage::Format_ARGB32);
        source.fill(edgeColour);
        // Corner sizes are doubled to source pixels; for example, a 20 x 10 corner covers 40 x 20
        // of the 120 x 60 source.
        const int cw = corner.width() * 2, ch = corner.height() * 2;
        QPainter sp(&source);
        sp.fillRect(cw, ch, imagePixels.width() - 2 * cw, imagePixels.height() - 2 * ch, centreColour);
        for (int x : {0, imagePixels.width() - cw})
            for (int y : {0, imagePixels.height() - ch})
                sp.fillRect(x, y, cw, ch, cornerColour);
        sp.end();
        // Marks the image as 2x so the drawing code treats it at half its pixel size.
        source.setDevicePixelRatio(2);

        QImage out(target, QImage::Format_ARGB32);
        out.fill(Qt::black);
        QPainter painter(&out);
        // true selects the nine-part drawing; stretchedWholeImageDropsOddColumn passes false to
        // stretch the whole image.
        QBaseImageDraw::drawBtnImageBg(painter, QRect(QPoint(0, 0), target), source, true);
        painter.end();

        const int W = target.width(), H = target.height();
        const int c = corner.width(), r = corner.height();
        struct Probe
        {
            QPoint at;
            QColor colour;
        };
        // Pixels two inside and one outside each corner's inner edges pin the corner size.
        QVector<Probe> probes = {{QPoint(W / 2, H / 2), centreColour}};
        // Corner probes need at least 3 pixels each way. For 200 x 90 with a 20 x 10 corner they
        // land at (18,8) corner, (21,8) edge and (181,81) corner.
        if (c >= 3 && r >= 3)
            probes += {{QPoint(c - 2, r - 2), cornerColour},
                       {QPoint(c + 1, r - 2), edgeColour},
                       {QPoint(c - 2, r + 1), edgeColour},
                       {QPoint(W - c + 1, H - r + 1), cornerColour},
                       {QPoint(W - c - 2, H - r + 1), edgeColour}};
        else
            probes += {{QPoint(W / 2, 0), edgeColour}, {QPoint(W / 2, H - 1), edgeColour}};
        for (const Probe& probe : probes) {
            const QColor seen = out.pixelColor(probe.at);
            // A tolerance of 60 allows for smoothing at the region borders.
            QVERIFY2(near(seen, probe.colour, 60), qPrintable(QStringLiteral("pixel %1,%2 shows %3")
                                                                  .arg(probe.at.x())
                                                                  .arg(probe.at.y())
                                                                  .arg(seen.name())));
        }
    }

    void drawImageDoublesSourceRect()
    {
        QImage source = StripImages::strip(8, 4, StripImages::stateColours());
        source.setDevicePixelRatio(2);
        for (int k = 0; k < 4; ++k) {
            QImage out(10, 10, QImage::Format_ARGB32);
            out.fill(Qt::black);
            QPainter painter(&out);
            // The source rect is in logical units. For the 2x image it has to be doubled to pixels
            // so that rect k,0,1,2 shows only state k's colour.
            QBaseImageDraw::drawImage(painter, QRect(0, 0, 10, 10), QRect(k, 0, 1, 2), source);
            painter.end();
            QVERIFY(near(out.pixelColor(5, 5), StripImages::stateColours()[k]));
        }
    }

    void stretchedWholeImageDropsOddColumn()
    {
        // 5 pixels wide: the last column (white) is left out when the image is stretched whole.
        QImage source(5, 2, QImage::Format_ARGB32);
        source.fill(QColor(20, 20, 220));
        for (int y = 0; y < 2; ++y)
            source.setPixelColor(4, y, Qt::white);
        QImage out(40, 4, QImage::Format_ARGB32);
        out.fill(Qt::black);
        QPainter painter(&out);
        QBaseImageDraw::drawBtnImageBg(painter, out.rect(), source, false);
        painter.end();
        // The rightmost target column is still blue, so the white column never reaches the target.
        QVERIFY(near(out.pixelColor(39, 2), QColor(20, 20, 220), 10));
    }

    void roundedPathCapsRadius_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("effective");
        QTest::newRow("radius fits") << QRectF(0, 0, 40, 30) << 6.0 << 6.0;
        // The row expects 5 as the effective radius when 20 is asked for on an 11-high rect.
        QTest::newRow("capped to half the shorter side") << QRectF(10, 5, 40, 11) << 20.0 << 5.0;
    }

    void roundedPathCapsRadius()
    {
        QFETCH(QRectF, rect);
        QFETCH(double, radius);
        QFETCH(double, effective);
        const QPainterPath path = QBaseImageDraw::GetRoundedRectanglePath(rect, radius);
        // The path starts on the top edge, effective radius in from the right, and its next point
        // is the same distance in from the left.
        QCOMPARE(QPointF(path.elementAt(0)), QPointF(rect.right() - effective, rect.top()));
        QCOMPARE(QPointF(path.elementAt(1)), QPointF(rect.left() + effective, rect.top()));
        // Capping keeps the path inside the rect and spanning it exactly.
        QCOMPARE(path.boundingRect(), rect);
        // The corner itself lies outside; a point on the straight edge lies inside.
        QVERIFY(!path.contains(rect.topLeft() + QPointF(0.3, 0.3)));
        QVERIFY(path.contains(QPointF(rect.center().x(), rect.top() + 0.5)));
    }

    void createImageCorners_data()
    {
        QTest::addColumn<bool>("clearCorners");
        QTest::newRow("corners in corner colour") << false;
        QTest::newRow("corners cleared") << true;
    }

    void createImageCorners()
    {
        QFETCH(bool, clearCorners);
        const QColor pen(10, 10, 10), cornerColour(250, 0, 0), fill(0, 0, 250);
        const QImage image =
            QBaseImageDraw::createImage(QRect(0, 0, 60, 40), 12, 2, pen, cornerColour, fill, clearCorners);
        QCOMPARE(image.size(), QSize(60, 40));
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        // The centre shows the fill colour.
        QVERIFY(near(image.pixelColor(30, 20), fill, 2));
        const QColor corner = image.pixelColor(0, 0);
        if (clearCorners)
            QCOMPARE(corner.alpha(), 0);
        else
            QVERIFY(near(corner, cornerColour, 2) && corner.alpha() == 255);
    }

    // Every row of the image table gives a file of its double-resolution size at its path,
    // and the states of a strip really differ.
    void generatedImages_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<int>("states");
        QFile table(qEnvironmentVariable("SONAVEX_SOURCE_DIR") + QStringLiteral("/resources/images.txt"));
        QVERIFY(table.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString resources = qEnvironmentVariable("SONAVEX_BUNDLE_DIR") + QStringLiteral("/Resources/");
        int rows = 0;
        while (!table.atEnd()) {
            const QString line = QString::fromUtf8(table.readLine()).trimmed();
            // Blank lines and lines starting with # are skipped.
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            // Fields are path, width, height and state count. The file is expected to be width * 2
            // * states by height * 2 pixels.
            const QStringList f = line.split(QRegularExpression(QStringLiteral("\\s+")));
            const int states = f[3].toInt();
            QTest::newRow(qPrintable(f[0])) << resources + f[0]
                                            << QSize(f[1].toInt() * 2 * states, f[2].toInt() * 2) << states;
            ++rows;
        }
        // Without rows, generatedImages would run nothing and pass silently.
        QVERIFY(rows > 0);
    }

    // The message box stretches the middle of its background beyond 58-pixel corner cells:
    // the stretched rows and columns must be plain, so a tall or wide box shows no band.
    void messageBackgroundStretchesEvenly()
    {
        const QImage image(qEnvironmentVariable("SONAVEX_BUNDLE_DIR") + QStringLiteral("/Resources/pic/bg_msg.png"));
        QVERIFY(!image.isNull());
        // 58 logical pixels are 116 in the double-resolution file.
        const int corner = 58 * 2;
        const int x = image.width() / 2, y = image.height() - corner + 10; // a column, a row in the button strip
        // Every row between the corner cells must match the first stretched row in the middle
        // column.
        for (int row = corner; row < image.height() - corner; ++row)
            QVERIFY2(image.pixel(x, row) == image.pixel(x, corner), qPrintable(QString("row %1 differs").arg(row)));
        // Likewise, every stretched column in a button-strip row must match the first one.
        for (int column = corner; column < image.width() - corner; ++column)
            QVERIFY2(image.pixel(column, y) == image.pixel(corner, y), qPrintable(QString("column %1 differs").arg(column)));
    }

    void generatedImages()
    {
        QFETCH(QString, path);
        QFETCH(QSize, pixels);
        QFETCH(int, states);
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), pixels);
        QVERIFY(image.hasAlphaChannel());
        // A single-state image has no other state to compare.
        if (states < 2)
            return;
        // States are equal-width slices side by side, and each later slice must differ from the
        // first.
        const int w = image.width() / states;
        QImage first = image.copy(0, 0, w, image.height());
        for (int k = 1; k < states; ++k)
            QVERIFY2(image.copy(k * w, 0, w, image.height()) != first, "a state picture repeats the normal one");
    }
};

// QTEST_MAIN provides the application object that QImage, QPainter and font use need.
QTEST_MAIN(TestStyleDrawing)
#include "tst_style_drawing.moc"
