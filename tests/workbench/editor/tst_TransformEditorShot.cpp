// Pictures of the transform editor over a playing preview, for a person to look at: both
// watermarks shown selected, then the picture dragged close to the frame's centre lines,
// where it snaps and the near lines show.
#include "WatermarkPreview.h"
#include "common/ScreenShot.h"
#include "workbench/editor/QGestureEditWindow.h"
#include "workbench/editor/QRNGOGestureWidget.h"

#include <QLabel>
#include <QtTest>

class tst_TransformEditorShot : public QObject {
    Q_OBJECT

private slots:
    void editorOverThePreview();
};

void tst_TransformEditorShot::editorOverThePreview()
{
    if (!ScreenShot::available())
        QSKIP("screenshots are taken on an X display (the _x twin of this test)");
    WatermarkPreview source;
    QVERIFY(source.isValid());
    QLabel preview;
    preview.setGeometry(100, 100, 640, 360);
    auto *window = new QGestureEditWindow(&preview);
    window->setGeometry(0, 0, 640, 360);
    window->setGestureSubject(&source.items);
    const auto showFrame = [&] {
        const QImage frame = source.nextFrame();
        QVERIFY(!frame.isNull());
        preview.setPixmap(QPixmap::fromImage(frame.scaled(preview.size())));
    };
    showFrame();
    preview.show();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    source.items.updatedWatermarkInfoUi();
    QVERIFY(ScreenShot::save(preview, "transform-editor-items.png"));

    QRNGOGestureWidget *canvas = window->getGestureWidget();
    const QPoint from(120, 140);
    // The picture's centre 6 pixels left of and 4 below the canvas centre: both lines pull it in.
    const QPoint to = from + QPoint(320 - 144 - 6, 180 - 126 + 4);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, canvas->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    // Snapped onto both centre lines, to the seven decimals that snapping keeps.
    QVERIFY(qAbs(source.record().m_imageWatermark.m_posX - 0.4) < 1e-7);
    QVERIFY(qAbs(source.record().m_imageWatermark.m_posY - 0.4) < 1e-7);
    showFrame();
    QVERIFY(ScreenShot::save(preview, "transform-editor-snapping.png"));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
}

QTEST_MAIN(tst_TransformEditorShot)
#include "tst_TransformEditorShot.moc"
