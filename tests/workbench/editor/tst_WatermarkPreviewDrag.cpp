// The watermarks of a media setting dragged on a playing preview: the editor writes the new
// place into the setting, and the composition draws the watermark there in its next frame.
#include "WatermarkPreview.h"
#include "workbench/editor/QGestureEditWindow.h"
#include "workbench/editor/QRNGOGestureWidget.h"

#include <QtTest>

namespace {

// The box of the red pixels of a frame.
QRect redBox(const QImage &frame)
{
    QRect box;
    for (int y = 0; y < frame.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            if (qRed(row[x]) > 200 && qGreen(row[x]) < 60 && qBlue(row[x]) < 60)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Every edge within one pixel.
bool within1(const QRect &a, const QRect &b)
{
    return qAbs(a.left() - b.left()) <= 1 && qAbs(a.top() - b.top()) <= 1 && qAbs(a.right() - b.right()) <= 1
        && qAbs(a.bottom() - b.bottom()) <= 1;
}

QByteArray describe(const QRect &r)
{
    return QString("(%1, %2) %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toLatin1();
}

} // namespace

class tst_WatermarkPreviewDrag : public QObject {
    Q_OBJECT

private slots:
    void draggedWatermarkMovesInThePreview();
};

void tst_WatermarkPreviewDrag::draggedWatermarkMovesInThePreview()
{
    WatermarkPreview preview;
    QVERIFY(preview.isValid());
    const QRect before = redBox(preview.nextFrame());
    QVERIFY2(within1(before, QRect(40, 45, 64, 36)), describe(before));

    // The editor at twice the video's size: the picture's item spans (80, 90) to (208, 162).
    QGestureEditWindow window;
    window.resize(640, 360);
    window.setGestureSubject(&preview.items);
    QRNGOGestureWidget *canvas = window.getGestureWidget();
    QCOMPARE(canvas->geometry(), QRect(0, 0, 640, 360));
    const QPoint from(120, 140);
    const QPoint to = from + QPoint(640 / 4, 360 / 4);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, canvas->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);

    const QVEWatermarkInfo record = preview.record();
    QCOMPARE(record.m_imageWatermark.m_posX, 0.375);
    QCOMPARE(record.m_imageWatermark.m_posY, 0.5);
    QCOMPARE(record.m_imageWatermark.m_width, 0.2);
    QCOMPARE(record.m_textImageWatermark.m_textInfo.m_angle, 30);

    const QRect after = redBox(preview.nextFrame());
    QVERIFY2(within1(after, QRect(120, 90, 64, 36)), describe(after));
}

QTEST_MAIN(tst_WatermarkPreviewDrag)
#include "tst_WatermarkPreviewDrag.moc"
