/*
 * Draws the timeline and its painters, then checks exact pixels, loader requests and overlay
 * geometry. init builds a fresh TimelineFixture for each test and sets up the audio painter and
 * the play-line overlay; cleanup drops it. Each test either grabs the live viewport or widget, or
 * calls a delegate's draw method straight onto an off-screen QImage, then probes colours at
 * coordinates worked out from 100 px per second. addAudio feeds each block a FixedWaveLoader at a
 * constant level, blockRect repeats the row painter's block layout, and FixedFrames records what
 * the thumbnail painters ask of a video loader.
 */
#include "FixedWaveLoader.h"
#include "TimelineFixture.h"

#include "timeline/model/QBaseTrackDataRefreshObject.h"
#include "timeline/model/QBaseVideoRefreshObject.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QMediaDataRefresh.h"
#include "timeline/model/QTLAudioController.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/view/QAuxiliaryLineDelegate.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLAudioDelegate.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackBlockDelegate.h"
#include "timeline/view/QTrackDelegate.h"
#include "timeline/view/QTrackOptionItem.h"
#include "timeline/view/QTrackView.h"

#include <QDir>
#include <QPainter>
#include <QScrollBar>
#include <QtTest>

namespace {
// Time units per second. Every test here assumes 100 px per second, so kSecond / 100 is one pixel
// and a block starting at 1 s sits at x 100 when unscrolled.
const qint64 kSecond = TimelineFixture::kSecond;
// Expected painter colours, compared exactly: waveform columns, the block body above them, the
// play line and the snap line.
const QColor kWave(84, 104, 110);
const QColor kBlockBody(42, 49, 55);
const QColor kPlayLine(241, 66, 103);
const QColor kSnapLine(255, 255, 0);

// A QColor built from a QRgb is always opaque, so these probes ignore alpha; tests that need
// transparency read pixelColor instead.
QColor at(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

// A thumbnail loader of either kind with a fixed aspect and every frame ready as one picture.
template <class Base>
class FixedFrames : public Base
{
public:
    // Passes the trailing arguments unchanged to the loader base, so one template serves both
    // loader kinds with their own constructor parameters.
    template <class... Args>
    FixedFrames(int aspectWidth, int aspectHeight, QImage frame, Args... args)
        : Base(args...)
        , aspectWidth(aspectWidth)
        , aspectHeight(aspectHeight)
        , frame(std::move(frame))
    {
    }

    // Always reports success with the fixed aspect; the thumbnail rows expect 16:9 in a 45-px area
    // to give 80-px tiles.
    bool getMediaVideoWH(int& width, int& height) override
    {
        width = aspectWidth;
        height = aspectHeight;
        return true;
    }
    // Records the requested frame size without changing it, so tests can check that the painter
    // asks for twice the tile size.
    bool setImageRefreshWH(int& width, int& height) override
    {
        imageSize = QSize(width, height);
        return true;
    }
    // Keeps only the latest request list and step; nothing is loaded, since every time maps to the
    // same frame.
    void addDataTimeList(QList<qint64>& times, qint64 step) override
    {
        requested = times;
        requestStep = step;
    }
    // Ignores the time; a null frame given to the constructor is handed out as it is.
    bool getImageForTime(qint64, QImage& image) override
    {
        image = frame;
        return true;
    }

    int aspectWidth;
    int aspectHeight;
    QImage frame;
    // Filled only by the painter's calls; an untouched loader keeps an empty size and list and a
    // zero step.
    QSize imageSize;
    QList<qint64> requested;
    qint64 requestStep = 0;
};

using BlockFrames = FixedFrames<QBaseVideoRefreshObject>;
using TrackFrames = FixedFrames<QBaseTrackDataRefreshObject>;

// One-colour ARGB32 frame, so any pixel of a drawn tile can be compared against that colour.
QImage solid(const QColor& colour, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}
}

// Slots share one fixture that init rebuilds before each slot and cleanup destroys after it, so no
// block, scroll or attribute change carries over between tests.
class tst_TimelinePainting : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sampleTimelineProbes();
    void waveformHeights_data();
    void waveformHeights();
    void mutedTrackCoversWaveform();
    void blockLoaderAskedForVisibleRange();
    void wholeTrackWaveformIgnoresGain();
    void wholeTrackLoadersInstalledThroughCoordinator();
    void thumbnailStrip_data();
    void thumbnailStrip();
    void thumbnailTrackMode();
    void playAndSnapLines();
    void blocksAtPageEdges_data();
    void blocksAtPageEdges();

private:
    // The block delegate under the view's track delegate; tests switch its draw attributes and
    // call its draw methods directly.
    QTrackBlockDelegate* blockPainter() const
    {
        return m_fixture->view()->trackDelegate()->trackBlockDelegate();
    }
    // Timeline state used for time-to-pixel conversion, the scroll value and the page step.
    QTimelinePrivate* info() const { return m_fixture->widget()->TimelineInfo(); }
    QMediaBlockChunk* addAudio(int track, qint64 start, qint64 duration, float level, double volume);
    // The block's rectangle in the viewport, as the row painter lays it out.
    QRect blockRect(QMediaBlockChunk* block, QTrackItemChunk* track) const;

    // Owns the widget under test; reset in cleanup.
    std::unique_ptr<TimelineFixture> m_fixture;
};

void tst_TimelinePainting::init()
{
    m_fixture.reset(new TimelineFixture(false, true, 900, 300));
    // Fails init if the window never shows, since grabs of an unexposed window would not reflect
    // the painters.
    QVERIFY(QTest::qWaitForWindowExposed(m_fixture->widget()));
    // The cutter's painter set-up: waveforms drawn, no volume line or fades.
    blockPainter()->audioDelegate()->setAudioDrawEnable(true);
    blockPainter()->audioDelegate()->setAuidoEditEnable(false);
    QAuxiliaryLineDelegate* overlay = m_fixture->widget()->auxiliaryLineDelegate();
    // The overlay places the play line from this play control; with the colour set, probes can
    // expect kPlayLine.
    overlay->setPlayControl(m_fixture->widget()->playControl());
    overlay->setPlayLineColor(kPlayLine);
}

void tst_TimelinePainting::cleanup() { m_fixture.reset(); }

// Adds a block of the given duration and start (duration comes first in the call) and installs a
// FixedWaveLoader at a constant level, parented to the block. Waveform heights then depend only on
// level, volume and fades.
QMediaBlockChunk* tst_TimelinePainting::addAudio(int track, qint64 start, qint64 duration, float level, double volume)
{
    QMediaBlockChunk* block =
        m_fixture->widget()->addTrackBlockChunk(m_fixture->track(track), duration, start, BlockMediaAudio, 0, 0);
    block->getAudioController()->setMediaRefreshObject(new FixedWaveLoader(FixedWaveLoader::level(2000, level), block));
    block->getAudioController()->setAudioVolume(volume);
    return block;
}

// Example: a 3 s block starting at 1 s with no scroll gives e = 100 and w = 300, so the rectangle
// spans x 100 to 399. Vertically it stops one pixel short of the row. This leaves the row's line
// at the bottom, or at the top when the track delegate is reversed, which d shifts to. If the
// track has no row, row stays a null QRect and the result is based at the origin.
QRect tst_TimelinePainting::blockRect(QMediaBlockChunk* block, QTrackItemChunk* track) const
{
    QRNTimeLineWgt* widget = m_fixture->widget();
    QRect row;
    for (int r = 0; r < widget->trackItemCount(); ++r)
        if (widget->trackItemChunkAt(r) == track)
            row = m_fixture->view()->visualRect(widget->indexForRow(r));
    const int d = m_fixture->view()->trackDelegate()->isReverse() ? 1 : 0;
    const int e = block->getVisibleStartX(info(), false) - info()->scrollValue();
    const int w = block->getVisibleLength(info(), false);
    return QRect(QPoint(row.left() + e, row.top() + d), QPoint(row.left() + e + w - 1, row.bottom() - 1 + d));
}

// Builds a small scene: a selected 1–4 s block and a half-volume 5–7 s block on track 0, a block
// with a 1 s fade-in on locked track 1, and the playhead at 2 s. The whole widget is saved under
// shots next to the test binary for viewing; the probes only use the grabs.
void tst_TimelinePainting::sampleTimelineProbes()
{
    QMediaBlockChunk* selected = addAudio(0, 1 * kSecond, 3 * kSecond, 0.5f, 1.0);
    // Check value 2 is the selected state, as the snapshot and split suites read it.
    selected->SetCheck(2);
    QMediaBlockChunk* plain = addAudio(0, 5 * kSecond, 2 * kSecond, 0.5f, 0.5);
    QMediaBlockChunk* fading = addAudio(1, 0, 3 * kSecond, 0.8f, 1.0);
    fading->getAudioController()->setFadeInTime(kSecond);
    m_fixture->widget()->playControl()->setCurrentTime(2 * kSecond, false);
    m_fixture->track(1)->setTrackLocked(true);

    const QImage view = m_fixture->view()->viewport()->grab().toImage();
    const QImage whole = m_fixture->widget()->grab().toImage();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/shots");
    QDir().mkpath(folder);
    whole.save(folder + QStringLiteral("/tst_TimelinePainting.png"));

    const QRect a = blockRect(selected, m_fixture->track(0));
    const QRect b = blockRect(plain, m_fixture->track(0));
    // 1 s at 100 px/s puts the left edge at 100, and 3 s gives 300 px.
    QCOMPARE(a.left(), 100);
    QCOMPARE(a.width(), 300);
    // Both outer columns of the selected block take the same edge colour, while the plain block's
    // edge shows a different one.
    QCOMPARE(at(view, a.left(), a.center().y()), QColor(255, 200, 46));
    QCOMPARE(at(view, a.right(), a.center().y()), QColor(255, 200, 46));
    QCOMPARE(at(view, b.left(), b.center().y()), QColor(53, 60, 65));

    // The separator is the row's line outside the blocks' span; the row colour follows the id.
    const bool reverse = m_fixture->view()->trackDelegate()->isReverse();
    const int separatorY = reverse ? a.top() - 1 : a.bottom() + 1;
    // x 50 lies left of every block, so this reads the bare row: first the separator line, then
    // the fill, which alternates with the parity of the track id.
    QCOMPARE(at(view, 50, separatorY), QColor(31, 36, 42));
    QCOMPARE(at(view, 50, a.center().y()),
             m_fixture->track(0)->GetID() % 2 ? QColor(44, 41, 48) : QColor(38, 36, 41));

    // Waveform columns grow from the block's bottom: volume 1 full, volume 0.5 half.
    const int H = a.height();
    // Level 0.5 at volume 1 reaches half the block height, rounded; for H = 40 that is 20 px above
    // the bottom. The pixel one higher must be block body, so the height is exact.
    const int fullTop = a.bottom() - int(0.5 * H + 0.5);
    QCOMPARE(at(view, a.left() + 150, fullTop), kWave);
    QCOMPARE(at(view, a.left() + 150, fullTop - 1), kBlockBody);
    // Volume 0.5 halves the column to a quarter of H, measured on the other block.
    const int halfTop = b.bottom() - int(0.25 * H + 0.5);
    QCOMPARE(at(view, b.left() + 50, halfTop), kWave);
    QCOMPARE(at(view, b.left() + 50, halfTop - 1), kBlockBody);

    // The locked track carries the light wash and its hatch over blocks and row alike.
    const QRect c = blockRect(fading, m_fixture->track(1));
    // Eight columns starting 20 px past the fading block's right edge lie on the locked row with
    // no block over them; exactly two distinct colours there mean the hatch alternates over the
    // wash.
    QSet<QRgb> shades;
    for (int x = c.right() + 20; x < c.right() + 28; ++x)
        shades.insert(view.pixel(x, c.center().y()));
    QCOMPARE(shades.size(), 2);

    // The play line in the overlay, at the playhead's pixel.
    const QPoint line = m_fixture->widget()->auxiliaryLineDelegate()->mapTo(
        m_fixture->widget(), QPoint(info()->timeConvertVisiblePos(2 * kSecond), 0));
    QCOMPARE(at(whole, line.x(), whole.height() / 2), kPlayLine);
}

void tst_TimelinePainting::waveformHeights_data()
{
    QTest::addColumn<float>("level");
    QTest::addColumn<double>("volume");
    QTest::addColumn<qint64>("fadeIn");
    QTest::addColumn<qint64>("fadeOut");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("height");
    // A 3 s block at 100 px/s in a 20-px area; heights above the bottom line.
    QTest::newRow("0.5 at volume 1") << 0.5f << 1.0 << qint64(0) << qint64(0) << 150 << 10;
    QTest::newRow("0.5 at volume 0.5") << 0.5f << 0.5 << qint64(0) << qint64(0) << 150 << 5;
    // Level 1.2 would give 24 px in the 20-px area; the column is expected at the full 20.
    QTest::newRow("above the cap") << 1.2f << 1.0 << qint64(0) << qint64(0) << 150 << 20;
    // The 1 s fade-in covers columns 0 to 100. With a full height of 0.8 × 20 = 16, column 0 gets
    // 0 and column 50 gets 8.
    QTest::newRow("fade-in start") << 0.8f << 1.0 << kSecond << qint64(0) << 0 << 0;
    QTest::newRow("fade-in middle") << 0.8f << 1.0 << kSecond << qint64(0) << 50 << 8;
    QTest::newRow("fade-in end") << 0.8f << 1.0 << kSecond << qint64(0) << 100 << 16;
    // The 1 s fade-out covers the last 100 columns, 200 to 300, so column 250 is halfway and gets
    // 8 px.
    QTest::newRow("fade-out ramp") << 0.8f << 1.0 << qint64(0) << kSecond << 250 << 8;
    // Without a fade-out, column 298 near the end keeps the full 16 px.
    QTest::newRow("no fade-out at the end") << 0.8f << 1.0 << qint64(0) << qint64(0) << 298 << 16;
}

// Paints the block straight into a 40-px-high black image with no track loader, so only the
// block's own loader, level, volume and fades count. The area's bottom row is y 29. A column of
// height h has its top pixel at 29 − h in the wave colour and black right above it. This also
// holds for height 0, where only the bottom line is painted.
void tst_TimelinePainting::waveformHeights()
{
    QFETCH(float, level);
    QFETCH(double, volume);
    QFETCH(qint64, fadeIn);
    QFETCH(qint64, fadeOut);
    QFETCH(int, column);
    QFETCH(int, height);
    QMediaBlockChunk* block = addAudio(0, 1 * kSecond, 3 * kSecond, level, volume);
    block->getAudioController()->setFadeInTime(fadeIn);
    block->getAudioController()->setFadeOutTime(fadeOut);
    QTLAudioDelegate* audio = blockPainter()->audioDelegate();
    const QRect area(100, 10, 300, 20);
    QImage image(900, 40, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    QVERIFY(audio->drawChunkAudioData(&painter, area, block, nullptr));
    painter.end();
    const int x = area.left() + column;
    QCOMPARE(at(image, x, area.bottom() - height), kWave);
    // At full height the pixel above lies outside the area, so it is not checked.
    if (height < 20)
        QCOMPARE(at(image, x, area.bottom() - height - 1), QColor(Qt::black));
}

// Muting the track is expected to cover the waveform: the bottom-row pixel at x 250 keeps between
// 40% and 60% of the wave's red over the black background.
void tst_TimelinePainting::mutedTrackCoversWaveform()
{
    QMediaBlockChunk* block = addAudio(0, 1 * kSecond, 3 * kSecond, 0.5f, 1.0);
    m_fixture->track(0)->setTrackMuted(true);
    QImage image(900, 40, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    blockPainter()->audioDelegate()->drawChunkAudioData(&painter, QRect(100, 10, 300, 20), block, nullptr);
    painter.end();
    const QColor covered = at(image, 250, 29);
    QVERIFY(covered.red() < kWave.red() * 0.6 && covered.red() > kWave.red() * 0.4);
}

void tst_TimelinePainting::blockLoaderAskedForVisibleRange()
{
    QMediaBlockChunk* block = addAudio(0, 1 * kSecond, 3 * kSecond, 0.5f, 1.0);
    // addAudio installed a FixedWaveLoader, so the downcast matches the stored loader.
    auto* loader = static_cast<FixedWaveLoader*>(block->getAudioController()->getMediaRefreshObject());
    QImage image(900, 40, QImage::Format_ARGB32);
    QPainter painter(&image);
    // Scrolled 150 px: the block's first 50 px are hidden and its waveform starts at x 0.
    QVERIFY(blockPainter()->audioDelegate()->drawChunkAudioData(&painter, QRect(-50, 10, 300, 20), block, nullptr));
    painter.end();
    // The loader is asked from the time of the 50 hidden pixels, for the whole 3 s duration, at
    // one pixel's time per column; the asked width is checked at 249 for an area running from x
    // −50 to 249.
    QCOMPARE(loader->askedStart, info()->PosConvertTime(50));
    QCOMPARE(loader->askedDuration, 3 * kSecond);
    QCOMPARE(loader->askedWidth, 249);
    QCOMPARE(loader->askedTimePerPixel, info()->PosConvertTime(1));
    QCOMPARE(at(image, 0, 29), kWave);
}

// The block has level 0.1 and volume 0.5, the whole-track loader level 0.5. With
// refreshTrackAudioData set, the painter is expected to draw from the track loader without the
// block's gain: 0.5 × 20 = 10 px above y 29, not 5 and not 2.
void tst_TimelinePainting::wholeTrackWaveformIgnoresGain()
{
    QMediaBlockChunk* block = addAudio(0, 1 * kSecond, 3 * kSecond, 0.1f, 0.5);
    auto* track = new FixedWaveLoader(FixedWaveLoader::level(900, 0.5f));
    // Installed through the coordinator with the flag under which, as the next test shows, a
    // replaced loader is deleted.
    m_fixture->manager()->mediaDataRefreshObject()->setFixedTrackAudioRefreshObject(track, true);
    QTrackBlockDrawAttribute attribute = blockPainter()->drawAttribute();
    attribute.refreshTrackAudioData = true;
    blockPainter()->setDrawAttribute(attribute);
    QImage image(900, 40, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    QVERIFY(blockPainter()->audioDelegate()->drawChunkAudioData(&painter, QRect(100, 10, 300, 20), block, track));
    painter.end();
    QCOMPARE(at(image, 200, 29 - 10), kWave);
    QCOMPARE(at(image, 200, 29 - 11), QColor(Qt::black));
}

void tst_TimelinePainting::wholeTrackLoadersInstalledThroughCoordinator()
{
    QMediaDataRefresh* coordinator = m_fixture->manager()->mediaDataRefreshObject();
    // This default policy is what installation then imposes on the loader, overriding the
    // WaveOutline set just before.
    QCOMPARE(coordinator->audioWavePolicy(), QBaseAudioRefreshObject::WaveLowHigh);
    auto* waves = new FixedWaveLoader(FixedWaveLoader::level(10, 0.5f));
    waves->setAudioWavePolicy(QBaseAudioRefreshObject::WaveOutline);
    QPointer<QBaseAudioRefreshObject> watched(waves);
    coordinator->setFixedTrackAudioRefreshObject(waves, true);
    QCOMPARE(blockPainter()->getTrackDataAudioRefreshObj(), waves);
    QCOMPARE(coordinator->getFixedTrackAudioRefreshObject(), waves);
    QCOMPARE(waves->audioWavePolicy(), QBaseAudioRefreshObject::WaveLowHigh);
    // Later policy changes on the coordinator reach the installed loader.
    coordinator->setAudioWavePolicy(QBaseAudioRefreshObject::WaveLines);
    QCOMPARE(waves->audioWavePolicy(), QBaseAudioRefreshObject::WaveLines);

    // The view's page is what the whole-track loader computes, once its flag is set.
    coordinator->refreshTrackData();
    // Without refreshTrackAudioData, the coordinator's refresh does not ask the loader at all.
    QCOMPARE(waves->asks, 0);
    QTrackBlockDrawAttribute attribute = blockPainter()->drawAttribute();
    attribute.refreshTrackAudioData = true;
    blockPainter()->setDrawAttribute(attribute);
    coordinator->refreshTrackData();
    QCOMPARE(waves->asks, 1);
    // The ask covers exactly the visible page: it starts at the scroll position's time, is
    // pageStep pixels wide and lasts pageStep pixels' worth of time.
    QCOMPARE(waves->askedStart, info()->PosConvertTime(info()->scrollValue()));
    QCOMPARE(waves->askedWidth, info()->pageStep());
    QCOMPARE(waves->askedDuration, info()->PosConvertTime(info()->pageStep()));

    // A video loader with a null frame; only its installation is checked.
    auto* frames = new TrackFrames(16, 9, QImage());
    coordinator->setFixedTrackRefreshObject(frames, true);
    QCOMPARE(coordinator->getFixedTrackRefreshObject(), frames);
    // An owned loader goes when it is replaced.
    coordinator->setFixedTrackAudioRefreshObject(nullptr, false);
    // QPointer turns null when its QObject is deleted, which shows the coordinator freed the owned
    // loader once it was replaced by nullptr.
    QVERIFY(!watched);
}

void tst_TimelinePainting::thumbnailStrip_data()
{
    QTest::addColumn<int>("aspectHeight");
    QTest::addColumn<int>("frameWidth");
    QTest::addColumn<int>("areaHeight");
    QTest::addColumn<int>("tile");
    // Frames are built at twice frameWidth by 90. 16:9 in a 45-px area makes 80-px tiles, and a
    // loader reporting aspect height 0 is still expected to give 80.
    QTest::newRow("16:9 at 45 px") << 9 << 80 << 45 << 80;
    QTest::newRow("loader without aspect height") << 0 << 80 << 45 << 80;
    // A 60-px-wide frame in an 80-px tile leaves a 10-px band on each side.
    QTest::newRow("4:3 frame letterboxed") << 9 << 60 << 45 << 80;
    // Tile 0 marks the case where nothing may be drawn.
    QTest::newRow("area under 20 px") << 9 << 80 << 19 << 0;
}

void tst_TimelinePainting::thumbnailStrip()
{
    QFETCH(int, aspectHeight);
    QFETCH(int, frameWidth);
    QFETCH(int, areaHeight);
    QFETCH(int, tile);
    QMediaBlockChunk* block =
        m_fixture->widget()->addTrackBlockChunk(m_fixture->track(0), 4 * kSecond, 0, BlockMediaVideo, 0, 0);
    // The frame is twice the frame width by 90, matching the doubled image size the painter
    // requests.
    auto* loader = new BlockFrames(16, aspectHeight, solid(Qt::red, 2 * frameWidth, 2 * 45), block, nullptr);
    block->setVideoRefreshObject(loader);
    QTrackBlockDrawAttribute attribute = blockPainter()->drawAttribute();
    attribute.drawVideoImage = true;
    blockPainter()->setDrawAttribute(attribute);
    // Setting drawVideoImage is what makes the painter treat this video block as one with
    // thumbnails.
    QVERIFY(blockPainter()->isDrawVideoImageData(block));

    QImage image(900, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const bool drawn = blockPainter()->drawVideoImageData(&painter, QRect(0, 0, 400, areaHeight), block);
    painter.end();
    // For the too-short area the draw returns false and the white background stays.
    if (tile == 0) {
        QVERIFY(!drawn);
        QCOMPARE(at(image, 10, 10), QColor(Qt::white));
        return;
    }
    QVERIFY(drawn);
    // Tiles are requested at twice their drawn size, e.g. 160 × 90 for an 80 × 45 tile.
    QCOMPARE(loader->imageSize, QSize(2 * tile, 2 * areaHeight));
    // One tile's time: 80 px at 100 px/s is 0.8 s. Five tiles cover the 400-px area, and the
    // second requested time is that step rounded down to a multiple of 1000 time units.
    const qint64 step = info()->PosConvertTime(tile);
    QCOMPARE(loader->requestStep, step);
    QCOMPARE(loader->requested.size(), 5);
    QCOMPARE(loader->requested.at(1), step - step % 1000);
    // Probes 2 px inside the second tile's frame, past its letterbox margin. With a 60-px frame
    // the margin is 10, so x 92 must be red and x 82 black; with no margin the black check is
    // skipped.
    const int margin = (tile - frameWidth) / 2;
    QCOMPARE(at(image, tile + margin + 2, 20), QColor(Qt::red));
    if (margin > 0)
        QCOMPARE(at(image, tile + 2, 20), QColor(Qt::black));
}

void tst_TimelinePainting::thumbnailTrackMode()
{
    // A track-level loader with a 160 × 90 green frame; drawVideoImage plus refreshTrackData
    // switches thumbnails to whole-track mode.
    auto* frames = new TrackFrames(16, 9, solid(Qt::green, 160, 90));
    m_fixture->manager()->mediaDataRefreshObject()->setFixedTrackRefreshObject(frames, true);
    QTrackBlockDrawAttribute attribute = blockPainter()->drawAttribute();
    attribute.drawVideoImage = true;
    attribute.refreshTrackData = true;
    blockPainter()->setDrawAttribute(attribute);
    QMediaBlockChunk* block =
        m_fixture->widget()->addTrackBlockChunk(m_fixture->track(0), 2 * kSecond, kSecond, BlockMediaVideo, 0, 0);

    // The row plans the visible tiles from time 0; the block draws the tiles inside it.
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 800, 45);
    QImage image(900, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // paintTrackData plans tiles for the 800-px row from time 0, at least 10 of 80 px. The block
    // at x 100 to 300 then draws its share: green at x 170 inside it, untouched white at x 50
    // before it.
    blockPainter()->paintTrackData(&painter, option, QTrackOptionItem(), m_fixture->track(0));
    QVERIFY(blockPainter()->drawTrackVideoImageData(&painter, QRect(100, 0, 200, 45), block));
    painter.end();
    QCOMPARE(frames->imageSize, QSize(160, 90));
    QVERIFY(frames->requested.size() >= 10);
    QCOMPARE(frames->requested.first(), qint64(0));
    QCOMPARE(at(image, 170, 20), QColor(Qt::green));
    QCOMPARE(at(image, 50, 20), QColor(Qt::white));
}

void tst_TimelinePainting::playAndSnapLines()
{
    // A 60 s block gives the scrollbar room. QTRY polls because the range updates later. Scrolling
    // 40 px shifts every overlay x by −40.
    m_fixture->widget()->addTrackBlockChunk(m_fixture->track(0), 60 * kSecond, 0, BlockMediaAudio, 0, 0);
    QScrollBar* bar = info()->getViewHScorllBar();
    QTRY_VERIFY(bar->maximum() > 100);
    bar->setValue(40);
    QAuxiliaryLineDelegate* overlay = m_fixture->widget()->auxiliaryLineDelegate();
    // The overlay must not take mouse input from the view under it.
    QVERIFY(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    QTLPlayControl* playhead = m_fixture->widget()->playControl();
    playhead->setCurrentTime(2345000, false);
    // The converted position ignores the scroll, hence the 40 subtracted to get the overlay
    // column.
    const int playX = info()->timeConvertVisiblePos(2345000) - 40;

    // Lists every column on row y painted exactly in the snap colour.
    auto yellowColumns = [&](const QImage& image, int y) {
        QList<int> columns;
        for (int x = 0; x < image.width(); ++x)
            if (at(image, x, y) == kSnapLine)
                columns << x;
        return columns;
    };
    // A snap line at content x 100 shows at 60 after the 40-px scroll, two columns wide at the
    // default line width.
    overlay->addNearLine(100);
    QImage image = overlay->grab().toImage();
    const int y = image.height() - 5;
    QCOMPARE(yellowColumns(image, y), (QList<int>{60, 61}));
    // The play line runs from the slider button's top down to the bottom and is one column wide,
    // with transparent pixels above it and beside it.
    QCOMPARE(at(image, playX, y), kPlayLine);
    QCOMPARE(at(image, playX, playhead->sliderBtnTop()), kPlayLine);
    QCOMPARE(image.pixelColor(playX, 0).alpha(), 0);
    QCOMPARE(image.pixelColor(playX + 1, y).alpha(), 0);

    // Line width 1 narrows the snap line to one column.
    overlay->setDrawLineWidth(1);
    image = overlay->grab().toImage();
    QCOMPARE(yellowColumns(image, y), QList<int>{60});

    // Without the playhead the play line goes; emptied snap lines go at the next repaint.
    playhead->setPlaySliderEnable(false);
    overlay->clearNearLine();
    image = overlay->grab().toImage();
    QCOMPARE(yellowColumns(image, y), QList<int>());
    QCOMPARE(image.pixelColor(playX, y).alpha(), 0);

    // The split button lies over the overlay below the playhead control.
    overlay->resetControlLocation();
    QCOMPARE(overlay->cutBtn()->geometry(),
             QRect(0, playhead->height(), overlay->width(), overlay->height() - playhead->height()));
}

void tst_TimelinePainting::blocksAtPageEdges_data()
{
    // Pixels at 100 px/s from the page's left edge (or its right one), scrolled to 3,000 px.
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("length");
    QTest::addColumn<int>("probe");
    QTest::addColumn<bool>("painted");
    QTest::addColumn<bool>("fromRight");
    // A half-pixel block starting 2 px left of the page is still expected to show at column 0.
    QTest::newRow("least width reaching in from the left") << -2.0 << 0.5 << 0 << true << false;
    // A block ending 5 px before the page must leave column 0 bare.
    QTest::newRow("ending left of the page") << -10.0 << 5.0 << 0 << false << false;
    // Starts at time 0, 3,000 px before the page, and reaches 100 px into it; the probe is at 50.
    QTest::newRow("long block from far left") << -3000.0 << 3100.0 << 50 << true << false;
    // Shifted by the page width, the block starts on the page's last pixel, which the probe reads.
    QTest::newRow("starting on the last pixel") << -1.0 << 40.0 << -1 << true << true;
}

// Blocks are painted wherever a pixel of theirs lands on the page, however far their start
// lies, among many blocks elsewhere on the track.
void tst_TimelinePainting::blocksAtPageEdges()
{
    QFETCH(double, start);
    QFETCH(double, length);
    QFETCH(int, probe);
    QFETCH(bool, painted);
    QFETCH(bool, fromRight);
    // One pixel's time at 100 px/s.
    const qint64 pixel = kSecond / 100;
    QRNTimeLineWgt* widget = m_fixture->widget();
    const int page = info()->pageStep();
    QVERIFY(page > 100);
    // Right-edge rows are given relative to the page's right edge, so both start and probe move by
    // the page width.
    if (fromRight) {
        start += page;
        probe += page;
    }
    // 200 ten-pixel blocks every 20 px, from x 4000 to 7990, make the content wide enough to
    // scroll to 3000 and give the painter many blocks off the page to skip.
    for (int i = 0; i < 200; ++i)
        widget->addTrackBlockChunk(m_fixture->track(0), 10 * pixel, (4000 + 20 * i) * pixel, BlockMediaAudio, 0, 0);
    QMediaBlockChunk* block = widget->addTrackBlockChunk(m_fixture->track(0), qint64(length * pixel),
                                                          qint64((3000 + start) * pixel), BlockMediaAudio, 0, 0);
    QVERIFY(block);
    widget->horizontalScrollBar()->setValue(3000);
    // Confirms the scroll landed, since every offset above assumes 3000.
    QCOMPARE(info()->scrollValue(), 3000);

    const QImage view = m_fixture->view()->viewport()->grab().toImage();
    const int y = blockRect(block, m_fixture->track(0)).center().y();
    const QColor row = m_fixture->track(0)->GetID() % 2 ? QColor(44, 41, 48) : QColor(38, 36, 41);
    // A pixel that differs from the row fill counts as painted.
    QCOMPARE(at(view, probe, y) != row, painted);
}

QTEST_MAIN(tst_TimelinePainting)
#include "tst_TimelinePainting.moc"
