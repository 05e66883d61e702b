// Two children of a turned combined block, composed by the codec library with their motion
// managers placing them on every frame, against the engine's rotate and overlay filters.
#include "CompositionHarness.h"
#include "MediaFixture.h"
#include "playback/effects/QWatermarkMotionManager.h"
#include "playback/media/QTLImageSetting.h"
#include "playback/media/QTextCombinedSetting.h"
#include "timeline/model/QCombinerTrackManger.h"
#include "timeline/model/QMediaBlockChunk.h"

#include <QtTest>

namespace {

using namespace CompositionHarness;

const int64_t kSecond = 1000000;

// The layer-frame callback: layer i is child i, placed by its own motion manager.
int placeChild(void* context, void* state, int index, void* frame)
{
    auto* children = static_cast<QList<QBaseMediaSettings*>*>(context);
    if (index < 0 || index >= children->size())
        return 0;
    return children->at(index)->watermarkMotionMgr()->watermarkMotionFrameProc(context, state, index, frame);
}

QImageWatermarkInfo placed(qint32 angle, double x, double y, double w, double h)
{
    QImageWatermarkInfo record;
    record.angle = angle;
    record.xpos = x;
    record.ypos = y;
    record.width = w;
    record.height = h;
    record.alpha = 255;
    return record;
}

} // namespace

class tst_CombinedChildrenRender : public QObject
{
    Q_OBJECT

private slots:
    void childrenOfATurnedBlock();

private:
    MediaFixture m_media;
};

void tst_CombinedChildrenRender::childrenOfATurnedBlock()
{
    const QString video =
        m_media.make("layer.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=4", "-c:v", "ffv1"});
    if (video.isEmpty())
        QSKIP("ffmpeg cannot make the source video here");

    // The combined block: its left-top corner a quarter into the frame, half the frame each
    // way, turned a quarter clockwise.
    QMediaBlockChunk combined;
    combined.setMediaType(BlockMediaCombined);
    QTextCombinedSetting frame;
    combined.setMediaSettingData(&frame);
    frame.setMediaChunk(&combined);
    QImageWatermarkInfo rectangle = placed(90, 0.25, 0.25, 0.5, 0.5);
    frame.setImageWatermarkInfo(rectangle, false);

    // Its left and right halves, each holding the video, placed by their left-top corners.
    QCombinerTrackManger tracks;
    tracks.setCombinerMediaChunk(&combined);
    QList<QBaseMediaSettings*> children;
    for (double x : {0.0, 0.5}) {
        QMediaBlockChunk* child = tracks.addMediaChunk(BlockMediaVideo, 4 * kSecond, 0, 100, 0);
        auto* settings = new QTLImageSetting(2);
        child->setMediaSettingData(settings);
        settings->setMediaChunk(child);
        settings->creatWMMotionMgr();
        QImageWatermarkInfo half = placed(0, x, 0, 0.5, 1);
        settings->setImageWatermarkInfo(half, false);
        children << settings;
    }
    // The block's record reaches the children's motion managers.
    frame.synchrMediaSettingToChildMotionMgr();

    Canvas canvas(720, 576, 0xFF336699u, 3 * kSecond);
    CodecOutputParams param = Param_Create();
    ParamWatermark_SetCount(param, 2);
    for (int i = 0; i < 2; ++i) {
        ParamWatermark_SelectIndex(param, i);
        ParamWatermark_SetSourceFile(param, video.toUtf8().constData());
    }
    const QString out = m_media.path("combined.mkv");
    QVERIFY(convertPictures(canvas, param, out, &placeChild, &children));
    Param_Release(param);

    // Each half is 180 x 288 pixels, turned about its own centre. The left half keeps the
    // block's corner (180, 144), centre (270, 288); the right half's corner, half the block's
    // width along its top edge, turns down the frame by 0.25 x 720 px: centre (270, 468).
    const QString graph = canvasGraph("720x576", "bt601") + "[bg];"
                          "[1:v]scale=180:288:flags=bicubic,format=yuva420p,split[a][b];"
                          "[a]rotate=PI/2:ow=rotw(PI/2):oh=roth(PI/2):c=none[ta];"
                          "[b]rotate=PI/2:ow=rotw(PI/2):oh=roth(PI/2):c=none[tb];"
                          "[bg][ta]overlay=x=2*round((270-overlay_w/2)/2):y=2*round((288-overlay_h/2)/2):format=yuv420[top];"
                          "[top][tb]overlay=x=2*round((270-overlay_w/2)/2):y=2*round((468-overlay_h/2)/2):format=yuv420[ref]";
    const double psnr = lowestPsnr(out, {video}, graph, m_media.path("combined.log"));
    QVERIFY2(psnr >= 30, qPrintable(QString("PSNR %1 dB").arg(psnr)));

    for (QBaseMediaSettings* settings : children) {
        settings->getMediaChunk()->setMediaSettingData(nullptr);
        delete settings;
    }
    combined.setMediaSettingData(nullptr);
}

QTEST_GUILESS_MAIN(tst_CombinedChildrenRender)
#include "tst_CombinedChildrenRender.moc"
