/*
 * Tests QDrawAssistantWgt, the overlay that turns widget positions into points for its current
 * drawing tool and canvas, through AddPoint. The Overlay fixture maps a picture rectangle of 200 x
 * 100 at (100, 50) onto a 400 x 200 canvas, so widget (200, 100) is the picture's centre and lands
 * on canvas (200, 100). One widget pixel covers two canvas pixels. The tests cover scaling, the
 * polygon's emitLineClose and emitPolygonLineEditFinish signals, cancelling, moving the points
 * when the picture rectangle changes, an empty rectangle, a missing tool, and the outline drawn on
 * the widget.
 */
#include "workbench/drawing/QDrawAssistantWgt.h"
#include "workbench/drawing/QLassoTool.h"
#include "workbench/drawing/QPenTool.h"
#include "workbench/drawing/QPolygonTool.h"

#include <QImage>
#include <QPixmap>
#include <QtTest>

namespace {

// The canvas keeps colours premultiplied, so a channel may come back one or two steps off.
bool sameColour(QRgb p, const QColor &c)
{
    return qAbs(qRed(p) - c.red()) <= 2 && qAbs(qGreen(p) - c.green()) <= 2 && qAbs(qBlue(p) - c.blue()) <= 2
        && qAlpha(p) == c.alpha();
}

// Counts pixels that match the mask colour with the same tolerance and the exact alpha; any other
// colour is ignored.
int maskPixels(const QPixmap &canvas)
{
    const QImage image = canvas.toImage().convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += sameColour(image.pixel(x, y), QBaseDrawTool::maskColor());
    return count;
}

// The overlay over a 400 x 200 picture shown at (100, 50) in 200 x 100 pixels.
struct Overlay
{
    // The picture rectangle is set with false here; the remap tests later pass true once points
    // already exist.
    Overlay(QBaseDrawTool *tool) : canvas(400, 200)
    {
        canvas.fill(Qt::transparent);
        widget.resize(400, 200);
        widget.SetTool(tool);
        widget.SetCanvas(&canvas);
        widget.SetImgRect(QRect(100, 50, 200, 100), false);
    }
    void add(int x, int y, QBaseDrawTool::PointType type,
             QBaseDrawTool::MouseButton button = QBaseDrawTool::MB_Left)
    {
        widget.AddPoint(QPoint(x, y), type, button);
    }
    QPixmap canvas;
    QDrawAssistantWgt widget;
};

} // namespace

class tst_QDrawAssistantWgt : public QObject
{
    Q_OBJECT

private slots:
    // The press at the picture's centre paints canvas (200, 100) with alpha 128. Canvas (200, 115)
    // is 15 pixels away, beyond the pen's radius of 10, so it stays clear.
    void widgetPointsReachTheCanvasScaled()
    {
        QPenTool pen;
        Overlay overlay(&pen);
        overlay.add(200, 100, QBaseDrawTool::PT_Press);
        const QImage image = overlay.canvas.toImage();
        QCOMPARE(qAlpha(image.pixel(200, 100)), 128);
        QCOMPARE(qAlpha(image.pixel(200, 115)), 0);

        QPolygonTool polygon;
        overlay.widget.SetTool(&polygon);
        // The canvas is handed over again after switching to the polygon tool.
        overlay.widget.SetCanvas(&overlay.canvas);
        overlay.add(200, 100, QBaseDrawTool::PT_Press);
        overlay.add(250, 100, QBaseDrawTool::PT_Move);
        overlay.add(200, 100, QBaseDrawTool::PT_Press);
        // The closing press hands the tool the fractions; (0.5, 0.5) is the first of them.
        QCOMPARE(overlay.widget.GetPointsNum(), 0);
    }

    // The corners are A (120, 60), B (280, 60) and C (200, 140). A track at (150, 100) is far from
    // A and signals nothing. A track at (123, 63) is near A, so emitLineClose(true) is sent.
    // Pressing there sends emitLineClose(false) and one finish signal, and clears the points.
    void polygonClosesNearItsStart()
    {
        QPolygonTool polygon;
        Overlay overlay(&polygon);
        QSignalSpy closeSpy(&overlay.widget, &QDrawAssistantWgt::emitLineClose);
        QSignalSpy finishSpy(&overlay.widget, &QDrawAssistantWgt::emitPolygonLineEditFinish);

        // The pointer moves to each corner before pressing there, as a hand does.
        overlay.add(120, 60, QBaseDrawTool::PT_Press);  // A
        overlay.add(280, 60, QBaseDrawTool::PT_Move);
        overlay.add(280, 60, QBaseDrawTool::PT_Press);  // B
        overlay.add(200, 140, QBaseDrawTool::PT_Move);
        overlay.add(200, 140, QBaseDrawTool::PT_Press);  // C
        QCOMPARE(closeSpy.count(), 0);
        overlay.add(150, 100, QBaseDrawTool::PT_Track);
        QCOMPARE(closeSpy.count(), 0);
        overlay.add(123, 63, QBaseDrawTool::PT_Track);
        QCOMPARE(closeSpy.count(), 1);
        QCOMPARE(closeSpy.last().at(0).toBool(), true);

        overlay.add(123, 63, QBaseDrawTool::PT_Press);
        QCOMPARE(closeSpy.count(), 2);
        QCOMPARE(closeSpy.last().at(0).toBool(), false);
        QCOMPARE(finishSpy.count(), 1);
        QCOMPARE(overlay.widget.GetPointsNum(), 0);
        // The triangle (360, 20), (200, 180), (46, 26) on the canvas, the closing point standing
        // in for A, give or take its edges.
        const int filled = maskPixels(overlay.canvas);
        // 24640 is the triangle's area by the shoelace formula: (360·154 + 200·6 − 46·160) / 2 =
        // 49280 / 2. The 700 allowed covers the edge pixels.
        QVERIFY2(qAbs(filled - 24640) < 700, qPrintable(QString::number(filled)));

        // The remembered state was reset: the next entry into a closing zone is announced again.
        overlay.add(120, 60, QBaseDrawTool::PT_Press);
        overlay.add(200, 60, QBaseDrawTool::PT_Move);
        overlay.add(200, 60, QBaseDrawTool::PT_Press);
        // A plain move into the closing zone around the new start (120, 60) is announced too, not
        // only a track.
        overlay.add(121, 61, QBaseDrawTool::PT_Move);
        QCOMPARE(closeSpy.count(), 3);
        QCOMPARE(closeSpy.last().at(0).toBool(), true);
    }

    // Both ways end the polygon with one emitLineClose(false), no points and no paint; only the
    // second press on the start point also sends the finish signal.
    void polygonEndsWithoutFilling_data()
    {
        QTest::addColumn<bool>("rightButton");
        QTest::addColumn<int>("finished");
        QTest::newRow("second press on the first point") << false << 1;
        QTest::newRow("right button") << true << 0;
    }

    void polygonEndsWithoutFilling()
    {
        QFETCH(bool, rightButton);
        QFETCH(int, finished);
        QPolygonTool polygon;
        Overlay overlay(&polygon);
        QSignalSpy closeSpy(&overlay.widget, &QDrawAssistantWgt::emitLineClose);
        QSignalSpy finishSpy(&overlay.widget, &QDrawAssistantWgt::emitPolygonLineEditFinish);
        overlay.add(120, 60, QBaseDrawTool::PT_Press);
        if (rightButton) {
            overlay.add(200, 60, QBaseDrawTool::PT_Move);
            overlay.add(200, 60, QBaseDrawTool::PT_Press);
            overlay.add(150, 140, QBaseDrawTool::PT_Move, QBaseDrawTool::MB_Right);
        } else {
            overlay.add(121, 61, QBaseDrawTool::PT_Press);
        }
        QCOMPARE(overlay.widget.GetPointsNum(), 0);
        QCOMPARE(finishSpy.count(), finished);
        QCOMPARE(closeSpy.count(), 1);
        QCOMPARE(closeSpy.last().at(0).toBool(), false);
        QCOMPARE(maskPixels(overlay.canvas), 0);
    }

    // Widget (150, 75) and (250, 75) are fractions (0.25, 0.25) and (0.75, 0.25) of the picture.
    // The count of 3 includes the point from the move. Remapping to (0, 0, 400, 200) puts those
    // fractions at (100, 50) and (300, 50), so the old start position no longer counts as close
    // and SetLastPoint accepts (300, 50).
    void remapKeepsPolygonOnTheImage()
    {
        QPolygonTool polygon;
        Overlay overlay(&polygon);
        overlay.add(150, 75, QBaseDrawTool::PT_Press);
        overlay.add(250, 75, QBaseDrawTool::PT_Move);
        overlay.add(250, 75, QBaseDrawTool::PT_Press);
        QCOMPARE(overlay.widget.GetPointsNum(), 3);
        // The picture doubles and moves: the points follow it.
        overlay.widget.SetImgRect(QRect(0, 0, 400, 200), true);
        QVERIFY(!overlay.widget.IsPtCloseToStartPt(QPoint(150, 75)));
        QVERIFY(overlay.widget.IsPtCloseToStartPt(QPoint(100, 50)));
        QVERIFY(overlay.widget.SetLastPoint(QPoint(300, 50)));
    }

    // The lasso's points keep their widget positions through the remap: (150, 75) is still the
    // start, and SetLastPointF is refused. Releasing still fills the shape and clears the points.
    void lassoDuringRemapIsLeftAlone()
    {
        QLassoTool lasso;
        Overlay overlay(&lasso);
        overlay.add(150, 75, QBaseDrawTool::PT_Press);
        overlay.add(250, 75, QBaseDrawTool::PT_Move);
        overlay.widget.SetImgRect(QRect(0, 0, 400, 200), true);
        QVERIFY(overlay.widget.IsPtCloseToStartPt(QPoint(150, 75)));
        QVERIFY(!overlay.widget.SetLastPointF(QPointF(0.5, 0.5)));
        overlay.add(250, 150, QBaseDrawTool::PT_Move);
        overlay.add(150, 150, QBaseDrawTool::PT_Release);
        QCOMPARE(overlay.widget.GetPointsNum(), 0);
        QVERIFY(maskPixels(overlay.canvas) > 5000);
    }

    // No picture rectangle is set before the points arrive, and a null or zero-width rectangle is
    // then applied with remapping. Neither creates points, signals or paint.
    void emptyImageRectangleChangesNothing()
    {
        QPolygonTool polygon;
        QPixmap canvas(400, 200);
        canvas.fill(Qt::transparent);
        QDrawAssistantWgt widget;
        widget.SetTool(&polygon);
        widget.SetCanvas(&canvas);
        QSignalSpy closeSpy(&widget, &QDrawAssistantWgt::emitLineClose);
        for (auto type : {QBaseDrawTool::PT_Press, QBaseDrawTool::PT_Move, QBaseDrawTool::PT_Press})
            widget.AddPoint(QPoint(10, 10), type, QBaseDrawTool::MB_Left);
        widget.SetImgRect(QRect(), true);
        widget.SetImgRect(QRect(5, 5, 0, 10), true);
        QCOMPARE(widget.GetPointsNum(), 0);
        QCOMPARE(closeSpy.count(), 0);
        QCOMPARE(maskPixels(canvas), 0);
    }

    // Without a tool, AddPoint and UpdateMask leave the point count at zero.
    void noToolDoesNothing()
    {
        QDrawAssistantWgt widget;
        QPixmap canvas(10, 10);
        widget.SetImgRect(QRect(0, 0, 10, 10), false);
        widget.SetCanvas(&canvas);
        widget.AddPoint(QPoint(1, 1), QBaseDrawTool::PT_Press, QBaseDrawTool::MB_Left);
        widget.UpdateMask();
        QCOMPARE(widget.GetPointsNum(), 0);
    }

    void outlineIsBlackUnderWhiteDashes()
    {
        QLassoTool lasso;
        Overlay overlay(&lasso);
        overlay.add(120, 100, QBaseDrawTool::PT_Press);
        overlay.add(280, 100, QBaseDrawTool::PT_Move);
        // The image starts transparent so that any pixel the widget does not paint keeps alpha 0.
        QImage shot(overlay.widget.size(), QImage::Format_ARGB32);
        shot.fill(Qt::transparent);
        overlay.widget.render(&shot);
        QCOMPARE(qAlpha(shot.pixel(200, 100)), 0);  // two points: no segment yet

        overlay.add(280, 140, QBaseDrawTool::PT_Move);
        shot.fill(Qt::transparent);
        overlay.widget.render(&shot);
        int white = 0, black = 0;
        // The scan stays two pixels inside each end point, so it sees only the segment from (120,
        // 100) to (280, 100).
        for (int x = 122; x < 278; ++x) {
            const QRgb p = shot.pixel(x, 100);
            white += p == qRgb(255, 255, 255);
            black += p == qRgb(0, 0, 0);
        }
        // More than 20 pixels of each colour show that white dashes lie over a black line instead
        // of one colour covering the other.
        QVERIFY2(white > 20 && black > 20, qPrintable(QString("%1 white, %2 black").arg(white).arg(black)));
        QCOMPARE(overlay.widget.GetPen().color(), QColor(Qt::white));
    }
};

QTEST_MAIN(tst_QDrawAssistantWgt)
#include "tst_QDrawAssistantWgt.moc"
