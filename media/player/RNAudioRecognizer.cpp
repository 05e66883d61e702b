/*
 * Drives one codec-library recognizer for the life of this object, fed in one of three ways:
 * through a track built from a described format, through a caller's track, or from a file. Each
 * Create call first runs ReleaseAudioRecognizer, which stops and resets the recognizer and clears
 * the track and flags, so runs never mix. Frames pushed through RecognizerAudioFrane reach the
 * track only while a track-fed run is started and not yet completed or overflowed. Tags are read
 * straight from the library when asked for.
 */
#include "media/player/RNAudioRecognizer.h"

#include "foundation/log/MMLog.h"

namespace {

constexpr uint32_t kAudioFrameTag = 0x4D524641; // 'AFRM'

} // namespace

// The recognizer is made once here and reused by every later run; it is released only in the
// destructor.
RNAudioRecognizer::RNAudioRecognizer(QObject* parent) : QObject(parent), m_recognizer(Recognizer_Create(-1)) {}

RNAudioRecognizer::~RNAudioRecognizer()
{
    // Stops and resets the recognizer before it is freed, and drops this object's track reference.
    ReleaseAudioRecognizer();
    if (m_recognizer)
        Recognizer_Release(m_recognizer);
}

int RNAudioRecognizer::getBitDepth(int sampleFormat)
{
    // Indexed by sample format 0 to 4 as listed for RNRecognizerAudioFormat, so format 1 gives 16
    // and format 7 gives 0.
    static const int kDepths[] = {8, 16, 32, 32, 64};
    return sampleFormat >= 0 && sampleFormat < 5 ? kDepths[sampleFormat] : 0;
}

void RNAudioRecognizer::ReleaseAudioRecognizer()
{
    // The recognizer is kept, not freed, so that the next Create call can open a new input on it.
    if (m_recognizer) {
        Recognizer_Stop(m_recognizer);
        Recognizer_Reset(m_recognizer);
    }
    m_track.clear();
    m_format = RNRecognizerAudioFormat();
    m_tags = RNRecognizerTagInfo();
    // Clearing m_started makes RecognizerAudioFrane drop frames until a new track-fed run starts.
    m_started = m_completed = m_overflowed = false;
}

void RNAudioRecognizer::CreateAudioRecognizer(RNRecognizerAudioFormat format)
{
    // Releasing first drops any earlier track and flags before the new format is stored.
    ReleaseAudioRecognizer();
    m_format = format;
    m_track = QCodecTrackRef::adopted(Track_Create(2));
    if (m_track) {
        Track_SetCodecTag(m_track, kAudioFrameTag);
        Track_SetSampleRate(m_track, format.m_sampleRate);
        Track_SetChannels(m_track, format.m_channels);
        Track_SetFormat(m_track, format.m_sampleFormat);
        Track_SetBitsPerSample(m_track, getBitDepth(format.m_sampleFormat));
        if (format.m_channelLayout != 0)
            Track_SetChannelLayout(m_track, format.m_channelLayout);
    }
    // Opens the recognizer on the new track and starts it.
    openAndStart();
}

void RNAudioRecognizer::CreateAudioRecognizer(void* track)
{
    ReleaseAudioRecognizer();
    // The caller's track is shared; the header states that this object keeps a reference of its
    // own.
    m_track = QCodecTrackRef::retained(static_cast<CodecTrack>(track));
    openAndStart();
}

void RNAudioRecognizer::openAndStart()
{
    // Input 0 of the recognizer is opened on m_track; when this fails m_started stays false, so
    // every pushed frame is dropped.
    if (!Recognizer_OpenTrack(m_recognizer, 0, m_track, 0)) {
        MMLog("%s", "[UI] Recognizer_OpenTrack   Failure!");
        return;
    }
    MMLog("%s", "[UI] Recognizer_OpenTrack   Success!");
    // Only a return of exactly 1 counts as started.
    m_started = Recognizer_Start(m_recognizer) == 1;
    MMLog("%s", m_started ? "[UI] Recognizer_Start   Success!" : "[UI] Recognizer_Start   Failure!");
}

void RNAudioRecognizer::CreateAudioRecognizerFromFilepath(QString path)
{
    ReleaseAudioRecognizer();
    if (!Recognizer_OpenFile(m_recognizer, path.toUtf8().constData())) {
        MMLog("%s", "[UI] Recognizer_OpenTrack   Failure!");
        return;
    }
    MMLog("%s", "[UI] Recognizer_OpenTrack   Success!");
    // Not marked started: frames pushed meanwhile are not the file's.
    MMLog("%s", Recognizer_Start(m_recognizer) == 1 ? "[UI] Recognizer_Start   Success!"
                                                    : "[UI] Recognizer_Start   Failure!");
}

void RNAudioRecognizer::StopRecognizer()
{
    Recognizer_Stop(m_recognizer);
}

void RNAudioRecognizer::RecognizerAudioFrane(void* frame)
{
    // Frames are ignored when null, before a successful start, or after completion has been seen.
    if (!frame || !m_started || m_completed)
        return;
    // Completion is latched in m_completed, so the library is not asked again for later frames.
    if (Recognizer_IsCompleted(m_recognizer) == 1) {
        m_completed = true;
        MMLog("%s", "[UI] Recognizer_IsCompleted Completed!");
        return;
    }
    // Overflow is sticky: once the queue has passed kQueueLimit, this frame and every later one
    // are dropped, even after the queue drains, until the next Release or Create.
    if (Track_GetQueueSize(m_track) > kQueueLimit) {
        MMLog("%s", "[UI] Track_GetQueueSize Overflow!");
        m_overflowed = true;
    } else if (!m_overflowed) {
        Track_PushFrame(m_track, static_cast<CodecFrame>(frame));
    }
}

bool RNAudioRecognizer::GetRecognizerCompleted() const
{
    // Asks the library directly instead of reading m_completed, so completion also shows for
    // file-fed runs, which never pass through RecognizerAudioFrane.
    return m_recognizer && Recognizer_IsCompleted(m_recognizer) == 1;
}

RNRecognizerTagInfo RNAudioRecognizer::GetAudioTagInfo() const
{
    // Reads the tags afresh from the library on every call.
    return getRecognizerTagInfo();
}

RNRecognizerTagInfo RNAudioRecognizer::getRecognizerTagInfo() const
{
    // Without a recognizer every field stays empty and the cover length stays 0.
    RNRecognizerTagInfo tags;
    if (!m_recognizer)
        return tags;
    // Maps library tag names to member pointers of the result; a tag the library does not return
    // leaves its field empty.
    const struct {
        const char* key;
        QByteArray RNRecognizerTagInfo::*field;
    } kKeys[] = {
        {"title", &RNRecognizerTagInfo::m_title},       {"artist", &RNRecognizerTagInfo::m_artist},
        {"album", &RNRecognizerTagInfo::m_album},       {"album_artist", &RNRecognizerTagInfo::m_albumArtist},
        {"comment", &RNRecognizerTagInfo::m_comment},   {"composer", &RNRecognizerTagInfo::m_composer},
        {"copyright", &RNRecognizerTagInfo::m_copyright}, {"date", &RNRecognizerTagInfo::m_date},
        {"disc", &RNRecognizerTagInfo::m_disc},         {"dvd_clip", &RNRecognizerTagInfo::m_dvdClip},
        {"dvd_size", &RNRecognizerTagInfo::m_dvdSize},  {"genre", &RNRecognizerTagInfo::m_genre},
        {"grouping", &RNRecognizerTagInfo::m_grouping}, {"lyrics", &RNRecognizerTagInfo::m_lyrics},
        {"track", &RNRecognizerTagInfo::m_track},       {"year", &RNRecognizerTagInfo::m_year},
    };
    for (const auto& key : kKeys)
        if (const void* value = Recognizer_GetTag(m_recognizer, key.key))
            tags.*key.field = QByteArray(static_cast<const char*>(value));
    // The cover is a sized value rather than a text. A negative size gives an empty buffer, and
    // m_coverLength is always the buffer's actual size.
    if (auto cover = static_cast<CodecTagValue>(const_cast<void*>(Recognizer_GetTag(m_recognizer, "cover_image")))) {
        const int size = TagValue_GetSize(cover);
        tags.m_coverData = QByteArray(static_cast<const char*>(TagValue_GetData(cover)), qMax(size, 0));
        tags.m_coverLength = tags.m_coverData.size();
    }
    return tags;
}
