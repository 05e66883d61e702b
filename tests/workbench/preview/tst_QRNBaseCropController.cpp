/*
 * Tests the crop controller and its border frame. A fixture wires a setting, its observer subject,
 * a controller and a frame whose picture spans (100, 50) to (739, 409), 640 by 360 pixels, so a
 * width fraction f lands at 100 + 640 f. Tests place or drag the dashed frame with synthetic mouse
 * events. They check the frame's rectangle, the controller's cursor state and the crop written
 * back to the setting.
 */
#include "media/records/QBaseVEMediaInfo.h"
#include "media/records/QVEMediaSettingSubject.h"
#include "media/setting/QBaseVEMediaSetting.h"
#include "workbench/preview/QRNBaseCropBorderFrame.h"
#include "workbench/preview/QRNBaseCropController.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QtTest>

namespace {

// A setting with a crop, its subject, and a controller driving a frame over a 640 x 360 picture.
struct CropFixture
{
    // The crop goes into the setting's false slot, which crop() reads back; the true slot gets a
    // default info.
    explicit CropFixture(double left = 0.25, double top = 0.25, double width = 0.5, double height = 0.5)
    {
        QBaseVEMediaInfo info;
        info.m_cropInfo.m_cropLeft = left;
        info.m_cropInfo.m_cropTop = top;
        info.m_cropInfo.m_cropWidth = width;
        info.m_cropInfo.m_cropHeight = height;
        setting.setVideoMediaInfo(info, false);
        setting.setVideoMediaInfo(QBaseVEMediaInfo(), true);
        // The subject gets the controller before the setting, and the frame's picture rectangle is
        // set last, after the controller holds the frame.
        subject.attach(&controller);
        subject.setMediaSetting(&setting);
        frame.resize(840, 460);
        controller.setCropBorderFrame(&frame);
        frame.setVideoFrame(QRect(QPoint(100, 50), QPoint(739, 409)));
    }
    // Detaching in the destructor body happens before any member is destroyed, while the
    // controller still exists.
    ~CropFixture() { subject.detach(&controller); }

    QVECropInfo crop() { return setting.videoMediaInfo(false)->m_cropInfo; }

    // Screen positions lie 1000 pixels right and down of the frame's.
    void send(QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons)
    {
        // Presses and releases name the left button; moves name none and carry only the held
        // buttons.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(at + QPoint(1000, 1000)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&frame, &event);
    }
    void hover(const QPoint &at) { send(QEvent::MouseMove, at, Qt::NoButton); }
    void drag(const QPoint &from, const QPoint &to)
    {
        hover(from);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    QBaseVEMediaSetting setting;
    QVEMediaSettingSubject subject;
    QRNBaseCropController controller;
    QRNBaseCropBorderFrame frame;
};

} // namespace

class tst_QRNBaseCropController : public QObject
{
    Q_OBJECT

private slots:
    void fractionsToPixelsAndBackExactly()
    {
        CropFixture f;
        // 0.25 × 640 + 100 = 260 and 0.25 × 360 + 50 = 140; a 0.5 crop spans 320 by 180 pixels, so
        // the right and bottom are 579 and 319.
        QCOMPARE(f.frame.getDashedFrame(), QRect(QPoint(260, 140), QPoint(579, 319)));
        QBaseVEMediaInfo info = *f.setting.videoMediaInfo(false);
        info.m_cropInfo.m_cropLeft = 0.1;
        f.setting.setVideoMediaInfo(info, false);
        // The left is changed to 0.1 behind the controller's back; the update is expected to
        // restore 0.25 from the frame's pixels, (260 − 100) / 640.
        f.controller.updataCropSetting();
        const QVECropInfo crop = f.crop();
        QCOMPARE(crop.m_cropLeft, 0.25);
        QCOMPARE(crop.m_cropTop, 0.25);
        QCOMPARE(crop.m_cropWidth, 0.5);
        QCOMPARE(crop.m_cropHeight, 0.5);
    }

    void hoverStates_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("cursor");
        // Against a dashed frame of (100, 100) to (199, 199), points two pixels past a side (201,
        // 98) still count as on it. A point three left of the left side (97) is outside.
        QTest::newRow("top-left corner") << QPoint(99, 99) << 2 << int(Qt::SizeFDiagCursor);
        QTest::newRow("left edge") << QPoint(99, 150) << 1 << int(Qt::SizeHorCursor);
        QTest::newRow("bottom edge") << QPoint(150, 201) << 7 << int(Qt::SizeVerCursor);
        QTest::newRow("inside") << QPoint(150, 150) << 9 << int(Qt::SizeAllCursor);
        QTest::newRow("outside") << QPoint(97, 150) << 0 << int(Qt::ArrowCursor);
        QTest::newRow("bottom-right corner") << QPoint(201, 201) << 6 << int(Qt::SizeFDiagCursor);
        QTest::newRow("top-right corner") << QPoint(200, 98) << 4 << int(Qt::SizeBDiagCursor);
    }

    void hoverStates()
    {
        QFETCH(QPoint, at);
        QFETCH(int, state);
        QFETCH(int, cursor);
        CropFixture f;
        f.frame.setDashedFrame(QRect(QPoint(100, 100), QPoint(199, 199)));
        f.hover(at);
        QCOMPARE(int(f.controller.cursorState()), state);
        QCOMPARE(int(f.frame.cursor().shape()), cursor);
    }

    void drags_data()
    {
        QTest::addColumn<QRect>("start");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("expected");
        // Left-edge drags of 25 and 20 pixels would leave widths of 15 and 20; the rows expect the
        // 15-wide result refused and the frame kept, and the 20-wide one taken.
        const QRect narrow(QPoint(200, 100), QPoint(239, 199)); // 40 pixels wide
        QTest::newRow("left edge by 25: too narrow, stays") << narrow << QPoint(200, 150) << QPoint(225, 150) << narrow;
        QTest::newRow("left edge by 20: 20 wide")
            << narrow << QPoint(200, 150) << QPoint(220, 150) << QRect(QPoint(220, 100), QPoint(239, 199));
        // Moves keep the size and stop flush with the picture: a right side of 739 gives a left of
        // 700, and a top of 50 gives a bottom of 149.
        QTest::newRow("moved past the right edge: flush, same size")
            << narrow << QPoint(220, 150) << QPoint(900, 150) << QRect(QPoint(700, 100), QPoint(739, 199));
        QTest::newRow("moved past the top: flush")
            << narrow << QPoint(220, 150) << QPoint(220, 0) << QRect(QPoint(200, 50), QPoint(239, 149));
        QTest::newRow("bottom-right corner past the picture: clamped")
            << narrow << QPoint(239, 199) << QPoint(1000, 1000) << QRect(QPoint(200, 100), QPoint(739, 409));
    }

    void drags()
    {
        QFETCH(QRect, start);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QRect, expected);
        CropFixture f;
        f.frame.setDashedFrame(start);
        f.drag(from, to);
        QCOMPARE(f.frame.getDashedFrame(), expected);
        // The setting follows the frame, and is left alone when the frame stays.
        const QVECropInfo crop = f.crop();
        // An unchanged frame must leave the fixture's 0.25, whereas recomputing from the frame
        // would give (200 − 100) / 640 = 0.15625.
        if (expected == start) {
            QCOMPARE(crop.m_cropLeft, 0.25);
            return;
        }
        // For example, the 20-wide row gives a left of (220 − 100) / 640 = 0.1875 and a width of
        // 20 / 640 = 0.03125.
        QCOMPARE(crop.m_cropLeft, (expected.left() - 100) / 640.0);
        QCOMPARE(crop.m_cropWidth, expected.width() / 640.0);
        QCOMPARE(crop.m_cropHeight, expected.height() / 360.0);
    }

    void nullVideoFramePaintsOnlyTheFaintFill()
    {
        QRNBaseCropBorderFrame frame;
        frame.resize(100, 80);
        frame.setDashedFrame(QRect(10, 10, 50, 40));
        QImage shot(frame.size(), QImage::Format_ARGB32);
        shot.fill(Qt::transparent);
        frame.render(&shot);
        // With no picture rectangle, every sampled pixel has alpha 1, inside the dashed frame or
        // not.
        for (const QPoint &p : {QPoint(0, 0), QPoint(10, 10), QPoint(35, 30), QPoint(99, 79)})
            QCOMPARE(qAlpha(shot.pixel(p)), 1);

        // Once the picture covers the widget, the area outside the dashed frame is shaded and the
        // inside keeps the faint fill.
        frame.setVideoFrame(QRect(0, 0, 100, 80));
        shot.fill(Qt::transparent);
        frame.render(&shot);
        QVERIFY(qAlpha(shot.pixel(2, 2)) > 60); // shaded outside the crop
        QCOMPARE(qAlpha(shot.pixel(30, 25)), 1); // clear inside
    }
};

QTEST_MAIN(tst_QRNBaseCropController)
#include "tst_QRNBaseCropController.moc"
