#pragma once

#include "media/player/RNRecognizerAudioFormat.h"
#include "media/player/RNRecognizerTagInfo.h"
#include "media/codec/QCodecRef.h"

#include <QObject>
#include <QString>

// One codec-library recognizer that identifies a piece of music from frames the caller
// pushes (through a track made from a described format, or the caller's own track) or
// from a file. No thread of its own: its slots run where they are called, queued calls
// included. This build's library has no recognition service: it completes and finds
// nothing.
class RNAudioRecognizer : public QObject
{
    Q_OBJECT

public:
    // Frames are no longer pushed once the input track holds more than this many bytes.
    static constexpr qint64 kQueueLimit = 0x8000000;

    explicit RNAudioRecognizer(QObject* parent = nullptr);
    ~RNAudioRecognizer() override;

    bool GetRecognizerCompleted() const;
    RNRecognizerTagInfo GetAudioTagInfo() const;
    // Bits per sample of a sample-format number; 0 for an unknown one.
    static int getBitDepth(int sampleFormat);

public slots:
    void CreateAudioRecognizer(RNRecognizerAudioFormat format);
    // `track` is a CodecTrack; the recognizer keeps a reference of its own.
    void CreateAudioRecognizer(void* track);
    void CreateAudioRecognizerFromFilepath(QString path);
    void StopRecognizer();
    // `frame` is a CodecFrame of the running track-fed recognition.
    void RecognizerAudioFrane(void* frame);
    void ReleaseAudioRecognizer();

private:
    void openAndStart();
    RNRecognizerTagInfo getRecognizerTagInfo() const;

    bool m_started = false;
    bool m_completed = false;
    bool m_overflowed = false;
    QCodecTrackRef m_track;
    CodecRecognizer m_recognizer = nullptr;
    RNRecognizerAudioFormat m_format;
    RNRecognizerTagInfo m_tags;
};
