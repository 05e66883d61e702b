#pragma once

#include <QPoint>
#include <QtGlobal>

#include <memory>

class QMediaBlockChunk;
class QRNTimeLineWgt;
class QTrackItemChunk;
class QTrackManager;
class QTrackView;

// A timeline set up as the audio cutter sets up its own, at 100 px/s, with a small known
// content: track 0 holds video blocks at 0-10 s and 10-20 s, track 1 a video block at
// 5-15 s and an audio-only block at 20-25 s. Track 0 is the first ordinary track (shown at
// the bottom in reversed order), track 1 the one above it.
class TimelineFixture
{
public:
    static constexpr qint64 kSecond = 1000000;
    static constexpr double kPixelsPerSecond = 100.0;

    // The widget is sized (width x height) and, with show, shown on the current platform (a
    // hidden widget is laid out only once shown).
    explicit TimelineFixture(bool withBlocks = true, bool show = true, int width = 800, int height = 300);
    ~TimelineFixture();

    TimelineFixture(const TimelineFixture&) = delete;
    TimelineFixture& operator=(const TimelineFixture&) = delete;

    // What the cutter does to a fresh timeline, before and after construction.
    static void beforeConstruction();
    static void cutterSetUp(QRNTimeLineWgt* timeline);

    QRNTimeLineWgt* widget() const { return m_widget.get(); }
    QTrackView* view() const;
    QTrackManager* manager() const;
    QTrackItemChunk* track(int i) const { return i == 0 ? m_track0 : m_track1; }
    // The viewport point over a track's row (its centre line) at a time.
    QPoint pointAt(int trackIndex, qint64 time) const;

    QMediaBlockChunk* video0 = nullptr; // track 0, 0-10 s
    QMediaBlockChunk* video1 = nullptr; // track 0, 10-20 s
    QMediaBlockChunk* video2 = nullptr; // track 1, 5-15 s
    QMediaBlockChunk* audio = nullptr;  // track 1, 20-25 s, audio only

private:
    std::unique_ptr<QRNTimeLineWgt> m_widget;
    QTrackItemChunk* m_track0 = nullptr;
    QTrackItemChunk* m_track1 = nullptr;
};
