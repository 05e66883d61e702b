/*
 * Builds a timeline widget configured as the cutter configures it, at 100 px/s, finds its starting
 * ordinary track, adds a second and optionally places four blocks on them. beforeConstruction runs
 * first in the constructor, so speed editing is enabled before the widget exists; cutterSetUp then
 * sets the ruler, view and wave options on it. pointAt turns a track and a time into a viewport
 * point.
 */
#include "TimelineFixture.h"

#include "timeline/model/QMediaDataRefresh.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLBasePrivateCommonApi.h"
#include "timeline/view/QTimeTickView.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackView.h"

#include <QFont>

void TimelineFixture::beforeConstruction() { QTLBasePrivateCommonApi::setEitdSpeedEnable(true); }

void TimelineFixture::cutterSetUp(QRNTimeLineWgt* timeline)
{
    timeline->setEmptyTrackHide(true);
    timeline->setTLShortcutEnabled(false);
    timeline->setTickViewHeight(18);
    timeline->setHeaderWidth(0);

    QTimeTickView* ruler = timeline->timeTickView();
    QFont font = ruler->font();
    font.setPixelSize(10);
    ruler->setFont(font);
    ruler->setTickTextBottomGap(5);
    ruler->setTickLineHeight(2, 4);
    ruler->setDefaultTickPixel(200);
    ruler->setDefaultTickTime(20 * kSecond);

    QTrackView* view = timeline->trackViewView();
    view->setdragDirEnable(false);
    view->setDragFileFormat(QStringLiteral(" "));
    view->setBackgroundColor(QColor(32, 32, 34));
    view->setBlockMagnetEable(false);
    view->setRightAppendEnable(false);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setApartPolicy(QTrackView::ApartAll);
    view->setPressRespondWidth(8);

    // Same low/high wave policy as the test waveform loader sets on itself.
    timeline->trackManager(false)->mediaDataRefreshObject()->setAudioWavePolicy(QBaseAudioRefreshObject::WaveLowHigh);
}

TimelineFixture::TimelineFixture(bool withBlocks, bool show, int width, int height)
{
    beforeConstruction();
    m_widget.reset(new QRNTimeLineWgt(0));
    cutterSetUp(m_widget.get());
    // 200 px per 20 s tick at ratio 10: 100 px/s.
    m_widget->timeTickView()->setScaleRatio(10.0);
    m_widget->resize(width, height);
    if (show)
        m_widget->show();

    // The ordinary track the timeline starts with, then one more above it.
    for (int row = 0; row < m_widget->trackItemCount(); ++row) {
        QTrackItemChunk* candidate = m_widget->trackItemChunkAt(row);
        if (candidate && !candidate->getIsReverseTrack() && !candidate->getIsEmptyTrack())
            m_track0 = candidate;
    }
    // The second ordinary track, on which video2 and audio are placed.
    m_track1 = m_widget->addTrackItemChunk(QRNTimeLineWgt::TrackItemNormal);
    if (!withBlocks)
        return;
    video0 = m_widget->addTrackBlockChunk(m_track0, 10 * kSecond, 0, BlockMediaVideo, 0, 0);
    video1 = m_widget->addTrackBlockChunk(m_track0, 10 * kSecond, 10 * kSecond, BlockMediaVideo, 0, 0);
    video2 = m_widget->addTrackBlockChunk(m_track1, 10 * kSecond, 5 * kSecond, BlockMediaVideo, 0, 0);
    audio = m_widget->addTrackBlockChunk(m_track1, 5 * kSecond, 20 * kSecond, BlockMediaAudio, 0, 0);
}

TimelineFixture::~TimelineFixture() = default;

QTrackView* TimelineFixture::view() const { return m_widget->trackViewView(); }
QTrackManager* TimelineFixture::manager() const { return m_widget->trackManager(false); }

QPoint TimelineFixture::pointAt(int trackIndex, qint64 time) const
{
    QTrackView* trackView = view();
    int row = 0;
    // Scans rows until the track's row is found, so the track must be shown in the view.
    while (trackView->trackOfRow(row) != track(trackIndex))
        ++row;
    const QRect rect = trackView->visualRect(trackView->model()->index(row, 0));
    // Visible position minus the scroll offset gives the x inside the viewport, so the point
    // follows horizontal scrolling; y is the row's centre.
    const int x = trackView->TimelineInfo()->timeConvertVisiblePos(time) - trackView->TimelineInfo()->scrollValue();
    return QPoint(x, rect.center().y());
}
