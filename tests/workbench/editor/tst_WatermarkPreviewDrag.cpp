// The watermarks of a media setting dragged on a playing preview: the editor writes the new
// place into the setting, and the composition draws the watermark there in its next frame.
#include "codec/MediaFixture.h"
#include "common/ScreenShot.h"
#include "media/analysis/QXBSrcVideoInfo.h"
#include "media/player/QBaseMediaWKParam.h"
#include "media/player/QMediaFormatInfo.h"
#include "media/player/QWatermarkPlayWidget.h"
#include "media/records/QVEMediaSettingSubject.h"
#include "platform/codec/Codrava.h"
#include "workbench/editor/QGestureEditWindow.h"
#include "workbench/editor/QRNGOGestureWidget.h"
#include "workbench/editor/QRNVEBaseWKGestureSubject.h"

#include <QLabel>
#include <QMutex>
#include <QtTest>

namespace {

const QSize Video(320, 180);
const QColor Canvas(0x20, 0x30, 0x40);

// The composition's frames as they come, kept as pictures.
struct FrameGrab {
    QMutex mutex;
    QImage last;
    int count = 0;

    static void take(void *context, void *frame)
    {
        auto *grab = static_cast<FrameGrab *>(context);
        auto *f = static_cast<CodecFrame>(frame);
        if (MediaFrame_GetPixelFormat(f) != 30)
            return;
        const int width = MediaFrame_GetWidth(f), height = MediaFrame_GetHeight(f);
        QImage picture(width, height, QImage::Format_ARGB32);
        for (int r = 0; r < height; ++r)
            memcpy(picture.scanLine(r), MediaFrame_GetPlaneData(f, 0) + r * MediaFrame_GetLineSize(f, 0), 4 * width);
        QMutexLocker lock(&grab->mutex);
        grab->last = picture;
        ++grab->count;
    }

    // The first frame composed after this call.
    QImage next()
    {
        int seen;
        {
            QMutexLocker lock(&mutex);
            seen = count;
        }
        const bool arrived = QTest::qWaitFor([&] {
            QMutexLocker lock(&mutex);
            return count > seen + 1; // one more, so that a frame composed during the call is passed
        }, 10000);
        QMutexLocker lock(&mutex);
        return arrived ? last : QImage();
    }
};

// Pushes the setting into the preview's player whenever the setting changes, as the preview's
// player view does.
class PreviewPusher : public QVEMediaSettingObserver {
public:
    void *player = nullptr;
    void updatedPlayerSettingUi() override
    {
        if (QBaseVEMediaSetting *setting = getMediaSetting())
            setting->refreshMediaSetting(player);
    }
};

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

bool near(const QRect &a, const QRect &b)
{
    return qAbs(a.left() - b.left()) <= 1 && qAbs(a.top() - b.top()) <= 1 && qAbs(a.right() - b.right()) <= 1
        && qAbs(a.bottom() - b.bottom()) <= 1;
}

} // namespace

class tst_WatermarkPreviewDrag : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void draggedWatermarkMovesInThePreview();
    void editorScreenshot();

private:
    QTemporaryDir m_dir;
    QString m_logo;
    QBaseVEMediaSetting *m_setting = nullptr;
    QVEMediaSettingSubject *m_settingSubject = nullptr;
    QWatermarkPlayWidget *m_view = nullptr;
    PreviewPusher *m_pusher = nullptr;
    QRNVEBaseWKGestureSubject *m_items = nullptr;
    FrameGrab *m_grab = nullptr;
};

void tst_WatermarkPreviewDrag::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QImage logo(64, 36, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    m_logo = m_dir.filePath("logo.png");
    QVERIFY(logo.save(m_logo));
}

// A playing preview of a blank 320 x 180 canvas with a picture watermark of 64 x 36 pixels at
// (40, 45) and a painted text turned by 30 degrees.
void tst_WatermarkPreviewDrag::init()
{
    m_view = new QWatermarkPlayWidget;
    QMediaFormatInfo format;
    format.mVframeFormat = 30;
    format.mVwidth = Video.width();
    format.mVheight = Video.height();
    format.mBackColor = Canvas;
    m_view->setMediaFormatInfo(format);
    QBaseMediaWKParam request;
    request.duration = 60 * 1000000LL;
    m_view->setWkPlayFile(&request);
    QVERIFY(m_view->compositionPlayer());
    m_grab = new FrameGrab;
    Player_SetFrameCallback(m_view->compositionPlayer(), &FrameGrab::take, m_grab);

    m_setting = new QBaseVEMediaSetting;
    QXBSrcVideoInfo source;
    source.m_width = Video.width();
    source.m_height = Video.height();
    m_setting->setSourceVideoFormat(source);
    QBaseVEMediaInfo info;
    QVEImageWatermarkInfo &picture = info.m_watermarkInfo.m_imageWatermark;
    picture.m_imagePath = m_logo;
    picture.m_opacity = 100;
    picture.m_posX = 0.125;
    picture.m_posY = 0.25;
    picture.m_width = 0.2;
    picture.m_height = 0.2;
    picture.m_sizeInitialised = true;
    picture.m_alignment = -1;
    QVETextWatermarkInfo &text = info.m_watermarkInfo.m_textImageWatermark.m_textInfo;
    text.m_text = "mark";
    text.m_opacity = 100;
    text.m_textColor = 0xFFFFFFFF;
    text.m_fontSize = 24;
    text.m_posX = 0.55;
    text.m_posY = 0.6;
    text.m_angle = 30;
    text.m_alignment = -1;
    info.m_watermarkInfo.m_textDataActive = true;
    m_setting->setVideoMediaInfo(info, false);
    m_setting->setVideoMediaInfo(info, true);

    m_settingSubject = new QVEMediaSettingSubject;
    m_pusher = new PreviewPusher;
    m_pusher->player = m_view->compositionPlayer();
    m_items = new QRNVEBaseWKGestureSubject;
    m_settingSubject->attach(m_pusher);
    m_settingSubject->attach(m_items);
    m_settingSubject->setMediaSetting(m_setting);
    m_items->setPlayPreviewWH(Video.width(), Video.height());
    m_view->OnPlay();
}

void tst_WatermarkPreviewDrag::cleanup()
{
    m_view->OnStop();
    Player_SetFrameCallback(m_view->compositionPlayer(), nullptr, nullptr);
    delete m_view;
    delete m_grab;
    delete m_items;
    delete m_pusher;
    delete m_settingSubject;
    delete m_setting;
}

void tst_WatermarkPreviewDrag::draggedWatermarkMovesInThePreview()
{
    const QImage before = m_grab->next();
    QVERIFY(!before.isNull());
    QVERIFY2(near(redBox(before), QRect(40, 45, 64, 36)), qPrintable(QString("box %1,%2 %3x%4")
             .arg(redBox(before).x()).arg(redBox(before).y()).arg(redBox(before).width()).arg(redBox(before).height())));

    // The editor at twice the video's size: the picture's item spans (80, 90) to (208, 162).
    QGestureEditWindow window;
    window.resize(640, 360);
    window.setGestureSubject(m_items);
    QRNGOGestureWidget *canvas = window.getGestureWidget();
    QCOMPARE(canvas->geometry(), QRect(0, 0, 640, 360));
    const QPoint from(120, 140);
    const QPoint to = from + QPoint(640 / 4, 360 / 4);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, canvas->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);

    QBaseVEMediaInfo info;
    QVERIFY(m_setting->getVideoMediaInfo(info, false));
    const QVEImageWatermarkInfo &picture = info.m_watermarkInfo.m_imageWatermark;
    QCOMPARE(picture.m_posX, 0.375);
    QCOMPARE(picture.m_posY, 0.5);
    QCOMPARE(picture.m_width, 0.2);
    QCOMPARE(info.m_watermarkInfo.m_textImageWatermark.m_textInfo.m_angle, 30);

    const QImage after = m_grab->next();
    QVERIFY(!after.isNull());
    QVERIFY2(near(redBox(after), QRect(120, 90, 64, 36)), qPrintable(QString("box %1,%2 %3x%4")
             .arg(redBox(after).x()).arg(redBox(after).y()).arg(redBox(after).width()).arg(redBox(after).height())));
}

// The editor over the preview: both watermarks shown selected, then the picture dragged
// close to the frame's centre lines, where it snaps and the near lines show.
void tst_WatermarkPreviewDrag::editorScreenshot()
{
    if (!ScreenShot::available())
        QSKIP("screenshots are taken on an X display (the _x twin of this test)");
    QLabel preview;
    preview.setGeometry(100, 100, 640, 360);
    QGestureEditWindow *window = new QGestureEditWindow(&preview);
    window->setGeometry(0, 0, 640, 360);
    window->setGestureSubject(m_items);
    const auto showFrame = [&] {
        const QImage frame = m_grab->next();
        QVERIFY(!frame.isNull());
        preview.setPixmap(QPixmap::fromImage(frame.scaled(preview.size())));
    };
    showFrame();
    preview.show();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    m_items->updatedWatermarkInfoUi();
    QVERIFY(ScreenShot::save(preview, "transform-editor-items.png"));

    QRNGOGestureWidget *canvas = window->getGestureWidget();
    const QPoint from(120, 140);
    // The picture's centre 6 pixels left of and 4 below the canvas centre: both lines pull it in.
    const QPoint to = from + QPoint(320 - 144 - 6, 180 - 126 + 4);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, canvas->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    showFrame();
    QVERIFY(ScreenShot::save(preview, "transform-editor-snapping.png"));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
}

QTEST_MAIN(tst_WatermarkPreviewDrag)
#include "tst_WatermarkPreviewDrag.moc"
