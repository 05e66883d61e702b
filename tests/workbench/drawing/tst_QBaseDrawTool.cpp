/*
 * Tests the mask-drawing tools by feeding them scripted press, move and release events on a 100 x
 * 100 transparent canvas and counting the painted pixels afterwards. The shape tests compare that
 * count with a reference pixel count. The reference comes from the script named by
 * SONAVEX_MASK_ORACLE, run with the first python3 that can import PIL. When no such interpreter
 * exists, initTestCase skips the whole run. The anonymous helpers build events, canvases and tools
 * by name, and each test sets the canvas on a tool before sending it any points. Other tests check
 * when each tool paints, erasing, tools without a canvas, tool ids and pens, and the step list and
 * stack.
 */
#include "workbench/drawing/QDrawStack.h"
#include "workbench/drawing/QDrawStepList.h"
#include "workbench/drawing/QEraserTool.h"
#include "workbench/drawing/QLassoTool.h"
#include "workbench/drawing/QPenTool.h"
#include "workbench/drawing/QPolygonTool.h"
#include "workbench/drawing/QRectTool.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QtTest>

#include <memory>

namespace {

// One input step as AddDrawPt takes it: the canvas position, the kind of step and the mouse
// button.
struct Event
{
    QPoint pt;
    QBaseDrawTool::PointType type;
    QBaseDrawTool::MouseButton button;
};
using Events = QVector<Event>;

// Only press takes a button, so right-button cases in the data tables are built with it; move and
// release always use the left button.
Event press(int x, int y, QBaseDrawTool::MouseButton b = QBaseDrawTool::MB_Left)
{
    return {QPoint(x, y), QBaseDrawTool::PT_Press, b};
}
Event move(int x, int y)
{
    return {QPoint(x, y), QBaseDrawTool::PT_Move, QBaseDrawTool::MB_Left};
}
Event release(int x, int y)
{
    return {QPoint(x, y), QBaseDrawTool::PT_Release, QBaseDrawTool::MB_Left};
}

QPixmap blankCanvas(const QColor &fill = Qt::transparent)
{
    // Filled by a painter over transparency: an opaque fill alone would drop the alpha channel.
    QPixmap canvas(100, 100);
    canvas.fill(Qt::transparent);
    // The temporary painter is destroyed at the end of this statement, which ends painting before
    // the pixmap is returned.
    QPainter(&canvas).fillRect(canvas.rect(), fill);
    return canvas;
}

// The canvas keeps colours premultiplied, so a channel may come back one or two steps off.
bool sameColour(QRgb p, const QColor &c)
{
    // Alpha must match exactly; only the three colour channels get the tolerance of 2.
    return qAbs(qRed(p) - c.red()) <= 2 && qAbs(qGreen(p) - c.green()) <= 2 && qAbs(qBlue(p) - c.blue()) <= 2
        && qAlpha(p) == c.alpha();
}

// Pixels of the given colour, and pixels of any other non-transparent colour.
QPair<int, int> countPixels(const QPixmap &canvas, const QColor &colour)
{
    // Converting to non-premultiplied ARGB32 makes pixel() return straight channel values that can
    // be compared with a QColor.
    const QImage image = canvas.toImage().convertToFormat(QImage::Format_ARGB32);
    int match = 0, other = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // A pixel is tested against the colour first; only non-matching pixels with nonzero
            // alpha count as other, so an untouched canvas gives {0, 0}.
            if (sameColour(p, colour))
                ++match;
            else if (qAlpha(p) != 0)
                ++other;
        }
    return {match, other};
}

// Counts pixels whose alpha is exactly 0; an untouched 100 x 100 canvas gives 10000.
int transparentPixels(const QPixmap &canvas)
{
    const QImage image = canvas.toImage().convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) == 0;
    return count;
}

// Any name that is not listed, "polygon" included, falls through to QPolygonTool.
std::unique_ptr<QBaseDrawTool> makeTool(const QString &name)
{
    if (name == "pen")
        return std::make_unique<QPenTool>();
    if (name == "eraser")
        return std::make_unique<QEraserTool>();
    if (name == "rect")
        return std::make_unique<QRectTool>();
    if (name == "lasso")
        return std::make_unique<QLassoTool>();
    return std::make_unique<QPolygonTool>();
}

} // namespace

// Registers Events as a metatype so the data tables can carry it through addColumn and QFETCH.
Q_DECLARE_METATYPE(Events)

class tst_QBaseDrawTool : public QObject
{
    Q_OBJECT

    QString python;

    // Runs the script with the interpreter chosen in initTestCase, writes a single line with the
    // canvas size and shape, and parses standard output as a pixel count. It returns -1 when the
    // process does not start, runs past 60 seconds or exits nonzero; output that does not parse
    // gives 0.
    int oracle(const QString &shape)
    {
        const QString script = qEnvironmentVariable("SONAVEX_MASK_ORACLE");
        QProcess run;
        run.start(python, {script});
        if (!run.waitForStarted())
            return -1;
        run.write("100 100 " + shape.toUtf8() + "\n");
        // Closing the write channel ends the script's input after the one line, so a script that
        // reads stdin to the end can finish.
        run.closeWriteChannel();
        if (!run.waitForFinished(60000) || run.exitCode() != 0)
            return -1;
        return run.readAllStandardOutput().trimmed().toInt();
    }

private slots:
    // The name found on PATH is tried before the absolute path, and the first candidate whose
    // "import PIL" exits normally with code 0 is kept.
    void initTestCase()
    {
        for (const QString &candidate : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
            QProcess probe;
            probe.start(candidate, {"-c", "import PIL"});
            if (probe.waitForFinished() && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) {
                python = candidate;
                return;
            }
        }
        QSKIP("no python3 with PIL is installed");
    }

    // edgeSlack is how far the painted count may differ from the reference count; the rectangle
    // rows allow 0 because their edges lie on whole pixels.
    void masksMatchReferenceShapes_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<Events>("events");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("edgeSlack");

        // The pen is 20 wide (see its row in toolsHaveTheirIdsAndPens), so one click at (50, 50)
        // is compared with the circle filling the box 40..60.
        QTest::newRow("pen dot") << "pen" << Events{press(50, 50), release(50, 50)}
                                 << "ellipse 40 40 60 60" << 84;
        // Only the press and release corners shape the rectangle; the move to (30, 30) in between
        // leaves no trace.
        QTest::newRow("rectangle") << "rect" << Events{press(10, 20), move(30, 30), release(60, 70)}
                                   << "rectangle 10 20 60 70" << 0;
        // Dragging the other way must give the same rectangle, so the corners are normalised
        // before painting.
        QTest::newRow("rectangle dragged up and left")
            << "rect" << Events{press(60, 70), move(30, 30), release(10, 20)} << "rectangle 10 20 60 70" << 0;
        QTest::newRow("lasso") << "lasso"
                               << Events{press(10, 10), move(90, 20), move(50, 90), release(20, 60)}
                               << "polygon 10 10 90 20 50 90 20 60" << 200;
        // The fourth press at (12, 13) falls close enough to (10, 10) to close the shape, so the
        // reference is the triangle of the first three presses.
        QTest::newRow("polygon closed near its first corner")
            << "polygon" << Events{press(10, 10), press(90, 10), press(50, 90), press(12, 13)}
            << "polygon 10 10 90 10 50 90" << 200;
    }

    void masksMatchReferenceShapes()
    {
        QFETCH(QString, tool);
        QFETCH(Events, events);
        QFETCH(QString, shape);
        QFETCH(int, edgeSlack);

        QPixmap canvas = blankCanvas();
        auto t = makeTool(tool);
        t->SetCanvas(&canvas);
        for (const Event &e : events)
            t->AddDrawPt(e.pt, e.type, e.button);

        const int expected = oracle(shape);
        // Guards against an oracle failure (-1) or unreadable output (0) being compared as if it
        // were a count.
        QVERIFY(expected > 0);
        const auto counted = countPixels(canvas, QBaseDrawTool::maskColor());
        // Nothing but the mask colour may appear, so the tools must not leave partly blended
        // pixels.
        QCOMPARE(counted.second, 0);
        // Two rasterisers may disagree on pixels the outline merely grazes, never on the inside.
        QVERIFY2(qAbs(counted.first - expected) <= edgeSlack,
                 qPrintable(QString("%1 pixels, reference %2").arg(counted.first).arg(expected)));
    }

    // SetPointFList takes fractions of the canvas, and the first entry is dropped. The rest map to
    // (50, 0), (50, 50) and (0, 50), a triangle of about 1250 pixels lying below the line from
    // (50, 0) to (0, 50). Update also empties the point list.
    void normalisedPolygonSkipsItsFirstEntry()
    {
        QPixmap canvas = blankCanvas();
        QPolygonTool tool;
        tool.SetCanvas(&canvas);
        tool.SetPointFList({{0, 0}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}});
        tool.Update();
        const int expected = oracle("polygon 50 0 50 50 0 50");
        const auto counted = countPixels(canvas, QBaseDrawTool::maskColor());
        QCOMPARE(counted.second, 0);
        QVERIFY2(qAbs(counted.first - expected) <= 120,
                 qPrintable(QString("%1 pixels, reference %2").arg(counted.first).arg(expected)));
        QVERIFY(counted.first > 1000);
        QVERIFY(tool.GetPointFList().isEmpty());
        const QImage image = canvas.toImage();
        QCOMPARE(qAlpha(image.pixel(10, 10)), 0);  // above the diagonal: outside
        // (40, 45) lies inside the triangle (40 + 45 > 50) and carries the mask alpha of 128.
        QCOMPARE(qAlpha(image.pixel(40, 45)), 128);
    }

    // On an opaque red canvas, one click clears a disc of the pen's 20-pixel diameter.
    void eraserClearsWhateverWasThere()
    {
        QPixmap canvas = blankCanvas(Qt::red);
        QEraserTool eraser;
        eraser.SetCanvas(&canvas);
        eraser.AddDrawPt({50, 50}, QBaseDrawTool::PT_Press, QBaseDrawTool::MB_Left);
        eraser.AddDrawPt({50, 50}, QBaseDrawTool::PT_Release, QBaseDrawTool::MB_Left);
        const int expected = oracle("ellipse 40 40 60 60");
        QVERIFY2(qAbs(transparentPixels(canvas) - expected) <= 84, qPrintable(QString("%1 cleared, reference %2").arg(transparentPixels(canvas)).arg(expected)));
        // Every pixel is either still red or fully clear, so the eraser leaves no half-transparent
        // pixels.
        QCOMPARE(countPixels(canvas, Qt::red).first + transparentPixels(canvas), 100 * 100);

        // A stroke clears along its whole length, also under earlier mask paint.
        QPixmap masked = blankCanvas(QBaseDrawTool::maskColor());
        eraser.SetCanvas(&masked);
        eraser.AddDrawPt({10, 50}, QBaseDrawTool::PT_Press, QBaseDrawTool::MB_Left);
        eraser.AddDrawPt({90, 50}, QBaseDrawTool::PT_Move, QBaseDrawTool::MB_Left);
        eraser.AddDrawPt({90, 50}, QBaseDrawTool::PT_Release, QBaseDrawTool::MB_Left);
        const QImage image = masked.toImage();
        // The stroke runs along y = 50 with width 20. Rows 41 and 58 lie within 10 pixels of it
        // and are cleared; row 70 is 20 away and keeps the mask alpha.
        QCOMPARE(qAlpha(image.pixel(50, 41)), 0);
        QCOMPARE(qAlpha(image.pixel(50, 58)), 0);
        QCOMPARE(qAlpha(image.pixel(50, 70)), 128);
    }

    // The release corner is inclusive. (10, 10) to (29, 29) paints 20 x 20 = 400 pixels, and (50,
    // 50) to (59, 59) adds 10 x 10 = 100, giving 500 in total with the first rectangle kept.
    void rectangleShowsOnlyAtReleaseAndKeepsEarlierOnes()
    {
        QPixmap canvas = blankCanvas();
        QRectTool tool;
        tool.SetCanvas(&canvas);
        tool.AddDrawPt({10, 10}, QBaseDrawTool::PT_Press, QBaseDrawTool::MB_Left);
        tool.AddDrawPt({30, 30}, QBaseDrawTool::PT_Move, QBaseDrawTool::MB_Left);
        // A drag in progress paints nothing until release.
        QCOMPARE(countPixels(canvas, QBaseDrawTool::maskColor()).first, 0);
        tool.AddDrawPt({29, 29}, QBaseDrawTool::PT_Release, QBaseDrawTool::MB_Left);
        QCOMPARE(countPixels(canvas, QBaseDrawTool::maskColor()).first, 400);

        tool.AddDrawPt({50, 50}, QBaseDrawTool::PT_Press, QBaseDrawTool::MB_Left);
        tool.AddDrawPt({70, 70}, QBaseDrawTool::PT_Move, QBaseDrawTool::MB_Left);
        QCOMPARE(countPixels(canvas, QBaseDrawTool::maskColor()).first, 400);
        tool.AddDrawPt({59, 59}, QBaseDrawTool::PT_Release, QBaseDrawTool::MB_Left);
        QCOMPARE(countPixels(canvas, QBaseDrawTool::maskColor()).first, 500);
    }

    // Calling Update halfway through the stroke does not fill. Releasing at (10, 90) closes the
    // square 10..90, an area of 80 x 80 = 6400, so more than 6000 pixels must be set.
    void lassoFillsOnlyWhenTheStrokeEnds()
    {
        QPixmap canvas = blankCanvas();
        QLassoTool tool;
        tool.SetCanvas(&canvas);
        tool.AddDrawPt({10, 10}, QBaseDrawTool::PT_Press, QBaseDrawTool::MB_Left);
        tool.AddDrawPt({90, 10}, QBaseDrawTool::PT_Move, QBaseDrawTool::MB_Left);
        tool.AddDrawPt({90, 90}, QBaseDrawTool::PT_Move, QBaseDrawTool::MB_Left);
        tool.Update();
        QCOMPARE(countPixels(canvas, QBaseDrawTool::maskColor()).first, 0);
        tool.AddDrawPt({10, 90}, QBaseDrawTool::PT_Release, QBaseDrawTool::MB_Left);
        QVERIFY(countPixels(canvas, QBaseDrawTool::maskColor()).first > 6000);
    }

    // In the first row the right press discards the three corners, so the later press at (12, 12)
    // starts again instead of closing. In the second row, closing after only two corners gives no
    // area to fill.
    void polygonCancelAndShortClose_data()
    {
        QTest::addColumn<Events>("events");
        QTest::newRow("right press drops the corners")
            << Events{press(10, 10), press(90, 10), press(50, 90),
                      press(0, 0, QBaseDrawTool::MB_Right), press(12, 12)};
        QTest::newRow("close with two corners") << Events{press(10, 10), press(90, 10), press(11, 11)};
    }

    void polygonCancelAndShortClose()
    {
        QFETCH(Events, events);
        QPixmap canvas = blankCanvas();
        QPolygonTool tool;
        tool.SetCanvas(&canvas);
        for (const Event &e : events)
            tool.AddDrawPt(e.pt, e.type, e.button);
        QCOMPARE(countPixels(canvas, QBaseDrawTool::maskColor()).first, 0);
    }

    // After the canvas is set and then cleared, GetCanvas is null. No event sequence, near-start
    // press or point list then touches the pixmap the tool held before.
    void nothingPaintsWithoutACanvas()
    {
        for (const QString &name : {"pen", "eraser", "rect", "lasso", "polygon"}) {
            auto tool = makeTool(name);
            QPixmap canvas = blankCanvas();
            tool->SetCanvas(&canvas);
            tool->SetCanvas(nullptr);
            QCOMPARE(tool->GetCanvas(), nullptr);
            for (const Event &e : {press(10, 10), move(50, 50), press(80, 20), press(10, 11), release(50, 50)})
                tool->AddDrawPt(e.pt, e.type, e.button);
            tool->SetPointFList({{0, 0}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}});
            tool->Update();
            QCOMPARE(transparentPixels(canvas), 100 * 100);
        }
    }

    // The rectangle tool keeps a default QPen, so its expected width and colour are read from
    // QPen() rather than written as numbers; the eraser's pen colour is fully transparent.
    void toolsHaveTheirIdsAndPens_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("width");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("rect") << "rect" << 1 << QPen().width() << QPen().color();
        QTest::newRow("lasso") << "lasso" << 2 << 1 << QBaseDrawTool::maskColor();
        QTest::newRow("polygon") << "polygon" << 3 << 2 << QBaseDrawTool::maskColor();
        QTest::newRow("pen") << "pen" << 4 << 20 << QBaseDrawTool::maskColor();
        QTest::newRow("eraser") << "eraser" << 5 << 20 << QColor(0, 0, 0, 0);
    }

    void toolsHaveTheirIdsAndPens()
    {
        QFETCH(QString, tool);
        QFETCH(int, id);
        QFETCH(int, width);
        QFETCH(QColor, colour);
        auto t = makeTool(tool);
        QCOMPARE(t->ToolID(), id);
        QCOMPARE(t->GetPen().width(), width);
        // Comparing rgba() values checks all four channels without depending on how each QColor
        // stores its colour spec.
        QCOMPARE(t->GetPen().color().rgba(), colour.rgba());
    }

    // After five appends, setCurrentStep(1) and RemoveFollowUpSteps leave two steps. Even so,
    // currentStep stays 0 and GetLastStep is null. The stack reports depth 0 after two pushes, and
    // Pop returns an empty list that the test owns and deletes.
    void stepListAndStackStayPlaceholders()
    {
        QDrawStepList list;
        for (int i = 0; i < 5; ++i)
            list.AppendStep(DrawStep{QString::number(i), i, {i}});
        list.setCurrentStep(1);
        list.RemoveFollowUpSteps();
        QCOMPARE(list.count(), 2);
        list.MoveToLastStep();
        // A repeated call still leaves the current step at 0.
        list.MoveToLastStep();
        QCOMPARE(list.currentStep(), 0);
        QCOMPARE(list.GetLastStep(), nullptr);

        QDrawStack stack;
        stack.Push(list);
        stack.Push(list);
        QCOMPARE(stack.GetStackDepth(), 0);
        std::unique_ptr<QDrawStepList> popped(stack.Pop());
        QCOMPARE(popped->count(), 0);
    }
};

// QTEST_MAIN creates the application object that QPixmap needs before any test runs.
QTEST_MAIN(tst_QBaseDrawTool)
#include "tst_QBaseDrawTool.moc"
