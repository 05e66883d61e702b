// The preview widget's processed view over a real clip, against ffmpeg's pictures. Needs an
// OpenGL context: run on a virtual X server with software OpenGL; elsewhere it reports itself
// skipped.
#include "CroppedClip.h"
#include "codec/MediaFixture.h"
#include "common/PicturePsnr.h"
#include "media/player/QBaseVideoWindow.h"
#include "workbench/preview/QRNBaseCropBorderFrame.h"
#include "workbench/preview/QVEPlayerManager.h"
#include "workbench/preview/QXBVEPlayerWgt.h"
#include "widgets/video/QRNVideoShowWidget.h"

#include <QOpenGLContext>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>

class tst_QXBVEPlayerWgt : public QObject
{
    Q_OBJECT

private slots:
    void previewShowsTheDraggedCrop_data()
    {
        QTest::addColumn<int>("fitMode");
        QTest::addColumn<int>("aspectType");
        QTest::addColumn<QSize>("aspect"); // the shape the whole picture is shown at
        QTest::newRow("kept aspect, between bars") << 0 << 0 << QSize(640, 360);
        QTest::newRow("stretched") << 1 << 0 << QSize(640, 360);
        // The 16:9 clip's crop shown at 4:3, stretched taller, between bars.
        QTest::newRow("4:3 aspect, between bars") << 0 << 4 << QSize(4, 3);
    }

    // The preview view's next frame after a drag of the crop frame's left edge to the picture's
    // left end shows the new crop, as ffmpeg crops the same frame: stretched to the view, or
    // in the setting's aspect between bars of the setting's colour. Needs OpenGL (a virtual X server
    // with software OpenGL); elsewhere it reports itself skipped.
    void previewShowsTheDraggedCrop()
    {
        QFETCH(int, fitMode);
        QFETCH(int, aspectType);
        QFETCH(QSize, aspect);
        MediaFixture files;
        const QString clip = files.make("clip.mp4", {"-f", "lavfi", "-i", "testsrc=size=640x360:rate=25:duration=3",
                                                     "-c:v", "libx264", "-pix_fmt", "yuv420p"});
        if (clip.isEmpty())
            QSKIP("ffmpeg is not installed");
        if (QStandardPaths::findExecutable("compare").isEmpty())
            QSKIP("ImageMagick's compare is not installed");
        // The surface interpolates the half-size chroma planes; so does the reference.
        const QString whole = files.path("whole.png");
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-ss", "1", "-i", clip, "-frames:v", "1",
                                "-sws_flags", "bicubic+full_chroma_int+accurate_rnd", whole});
        QVERIFY(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
        QBaseVEMediaSetting setting;
        QVERIFY(loadCroppedClip(setting, clip, fitMode, aspectType));

        QXBVEPlayerWgt widget;
        widget.resize(1300, 400);
        widget.show();
        if (!QTest::qWaitForWindowExposed(&widget))
            QSKIP("the window is never shown on this platform");
        QRNVideoShowWidget *surface = widget.VideoPreviewWgt()->surface();
        surface->grabFramebuffer(); // initialises the context when the platform has one
        if (!surface->context() || !surface->context()->isValid())
            QSKIP(qPrintable("no OpenGL context on platform " + QGuiApplication::platformName()));
        QVEPlayerManager manager;
        manager.setPlayerWgtProxy(&widget);
        QSignalSpy opened(&widget, &QXBVEPlayerWgt::emitOpenFinishSet);
        manager.setMediaSettingInfo(&setting);
        QVERIFY(opened.count() == 1 || opened.wait(20000));
        QVERIFY(widget.seekPlayerTime(1000000));

        // ffmpeg's picture of the frame at 1 s: the crop in whole chroma samples, as the player
        // cuts it, stretched along one direction to the aspect's shape of the crop and within
        // bars up to the view's aspect when the aspect is kept, scaled to the view. The surface shows the frames queued before a change first, so the view is looked
        // at until it shows the expected picture; the last likeness in dB is returned.
        const auto shownAgainstCrop = [&](const QString &name) {
            const QSize view = surface->size() * surface->devicePixelRatioF();
            const QVECropInfo crop = setting.videoMediaInfo(false)->m_cropInfo;
            const int x = int(std::lround(crop.m_cropLeft * 640)) & ~1;
            const int y = int(std::lround(crop.m_cropTop * 360)) & ~1;
            const int w = qMin(640 - x, qMax(2, int(std::lround(crop.m_cropWidth * 640)) & ~1));
            const int h = qMin(360 - y, qMax(2, int(std::lround(crop.m_cropHeight * 360)) & ~1));
            QString filter = QString("crop=%1:%2:%3:%4").arg(w).arg(h).arg(x).arg(y);
            if (fitMode == 0) {
                const double shapeW = std::lround(aspect.width() * crop.m_cropWidth * 1000);
                const double shapeH = std::lround(aspect.height() * crop.m_cropHeight * 1000);
                int sw = w, sh = h;
                if (h * shapeW > w * shapeH + 0.5)
                    sw = int(std::lround(h * shapeW / shapeH / 2)) * 2;
                else if (w * shapeH > h * shapeW + 0.5)
                    sh = int(std::lround(w * shapeH / shapeW / 2)) * 2;
                if (qAbs(sw - w) > 2 || qAbs(sh - h) > 2) {
                    filter += QString(",scale=%1:%2").arg(sw).arg(sh);
                } else {
                    sw = w;
                    sh = h;
                }
                const int padW = qMax(sw, (sh * 640 + 180) / 360 + 1 & ~1);
                const int padH = qMax(sh, (sw * 360 + 320) / 640 + 1 & ~1);
                filter += QString(",pad=%1:%2:%3:%4:color=0x%5")
                              .arg(padW)
                              .arg(padH)
                              .arg((padW - sw) / 2 & ~1)
                              .arg((padH - sh) / 2 & ~1)
                              .arg(crop.m_aspectValue & 0xFFFFFF, 6, 16, QChar('0'));
            }
            filter += QString(",scale=%1:%2").arg(view.width()).arg(view.height());
            const QString expected = files.path(name + "-expected.png");
            QProcess picture;
            picture.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-i", whole, "-vf", filter,
                                     "-sws_flags", "bicubic", expected});
            if (!picture.waitForFinished(60000) || picture.exitCode() != 0)
                return -3.0;
            const QString grabbed = files.path(name + "-shown.png");
            double psnr = -2;
            (void)QTest::qWaitFor(
                [&] {
                    surface->grabFramebuffer().convertToFormat(QImage::Format_RGB888).save(grabbed);
                    psnr = picturePsnr(grabbed, expected);
                    return psnr >= 35;
                },
                15000);
            return psnr;
        };
        const double before = shownAgainstCrop("before");
        QVERIFY2(before >= 35, qPrintable(QString("before the drag: PSNR %1 dB").arg(before)));

        QRNBaseCropBorderFrame *frame = widget.cropBorderFrame();
        const QRect v = frame->getVideoFrame();
        const QRect d = frame->getDashedFrame();
        dragOnFrame(frame, QPoint(d.left(), d.center().y()), QPoint(v.left(), d.center().y()));
        QCOMPARE(setting.videoMediaInfo(false)->m_cropInfo.m_cropLeft, 0.0);
        const double after = shownAgainstCrop("after");
        QVERIFY2(after >= 35, qPrintable(QString("after the drag: PSNR %1 dB").arg(after)));
    }

};

QTEST_MAIN(tst_QXBVEPlayerWgt)
#include "tst_QXBVEPlayerWgt.moc"
