/*
 * Runs one export job on its own thread. startConvert checks the job, takes references on its
 * three shared objects and starts run, which builds an output-parameter record, opens a converter
 * and then polls it until it finishes, fails or is stopped. prepare counts the image/text and
 * audio layers across the preset front list, the visible timeline tracks (descending into combined
 * blocks) and the preset back list, then fills one slot per layer in that same order before
 * applying the output record and the hook. pauseConvert, continueConvert and stopConvert act from
 * the caller's thread under m_converterMutex, while m_stop with m_wake cut short the watch loop's
 * sleeps.
 */
#include "playback/export/QTLConverterManager.h"

#include "foundation/log/MMLog.h"
#include "media/setting/RNVFPluginManager.h"
#include "media/codec/CodecConventions.h"
#include "playback/composition/QTLPlayManager.h"
#include "playback/media/QAreaEffectPush.h"
#include "playback/effects/QBaseAgileSettings.h"
#include "playback/effects/QBaseMediaSettings.h"
#include "playback/media/QPresetMediaDelegate.h"
#include "playback/media/QTrackMediaDelegate.h"
#include "timeline/model/QCombinerTrackManger.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"

#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// How often a running conversion is looked at, and a paused one.
constexpr int kWatchMilliseconds = 50;
constexpr int kPausedMilliseconds = 500;

// The seek callback that convert installs on both canvas tracks, with the manager as context. A
// null context skips the seek but still returns the same constant.
int exportCanvasSeekCallback(void* context, int64_t time)
{
    if (auto* manager = static_cast<QTLConverterManager*>(context))
        manager->seekTrack(time);
    return 2;
}

// Combined blocks carry their own sub-tracks, so the counting and filling walks recurse into them
// instead of treating the block as a layer.
bool isCombined(QMediaBlockChunk* block)
{
    return block->getMediaType() == BlockMediaCombined;
}

// The sub-tracks of a combined block, or none when it has none.
QTrackItemChunk* subTracksOf(QMediaBlockChunk* combined)
{
    // A local combiner is pointed at the block only to read its track tree. A root without
    // children is reported as null, so callers skip it.
    QCombinerTrackManger combiner;
    combiner.setCombinerMediaChunk(combined);
    QTrackItemChunk* root = combiner.currtTrackItems();
    return root && root->getChildrenCount() > 0 ? root : nullptr;
}

// Empty text becomes a null pointer, so an unset format or source reaches the converter as null.
// The pointer is valid only while the QByteArray lives.
const char* orNull(const QByteArray& text)
{
    return text.isEmpty() ? nullptr : text.constData();
}

} // namespace

QTLConverterManager::QTLConverterManager(QObject* parent)
    : QThread(parent)
{
}

QTLConverterManager::~QTLConverterManager()
{
    // Stops and waits, so the thread never outlives the object.
    stopConvert();
}

bool QTLConverterManager::startConvert(QTLConverterInfo info)
{
    MMLog("[UI] start Convert -------------------------------------->");
    // A job with no media delegate, no track manager or an empty timeline is refused before any
    // earlier run is stopped. The caller sees NotStarted through both the state and the signal.
    if (!info.mMediaDelegate || !info.mTrackManager || info.mTrackManager->getBlockChunkCount() == 0) {
        m_state = NotStarted;
        emit emitConvertState(NotStarted);
        MMLog("[UI] Can't Start Convert");
        return false;
    }
    // An earlier run is stopped and waited for before its job and counters are overwritten,
    // because run reads m_info and the range fields.
    stopConvert();
    m_info = info;
    m_stop = false;
    m_videoTrack = nullptr;
    m_audioTrack = nullptr;
    // Resetting the last progress lets the new run's progress rise from the start again. The range
    // stays 0/0 unless the fixed-file main track sets it during prepare.
    m_lastProgress = 0;
    m_rangeStart = 0;
    m_rangeLength = 0;
    {
        std::lock_guard<std::mutex> lock(m_converterMutex);
        // Created under the lock, so a pause or continue issued between here and run already
        // reaches it. Clearing m_pauseWanted keeps a pause from an earlier job from carrying over.
        m_converter = Converter_Create(-1);
        m_pauseWanted = false;
    }
    // These references are held for the whole run, and run drops them on every outcome.
    m_info.mTrackManager->addRef();
    m_info.mMediaDelegate->addRef();
    if (m_info.mPresetDelegate)
        m_info.mPresetDelegate->addRef();
    // Runs run() on the new thread.
    start(InheritPriority);
    return true;
}

void QTLConverterManager::stopConvert()
{
    // The flag goes first: a converter that reports a stop is a user stop only with it set.
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        m_stop = true;
    }
    // Wakes a watch loop sleeping in pause, so it sees the stop at once instead of after up to
    // kPausedMilliseconds.
    m_wake.notify_all();
    {
        std::lock_guard<std::mutex> lock(m_converterMutex);
        // Converter_Stop is only issued under the lock that guards the pointer, so it cannot race
        // with releaseConverter nulling it.
        if (m_converter)
            Converter_Stop(m_converter);
    }
    // Blocks until run returns. With no thread running it returns at once, so stopConvert is also
    // harmless when nothing was started.
    wait();
    // After a user stop the run leaves the converter to be closed here, once it has ended.
    releaseConverter();
}

// m_pauseWanted is recorded even when no converter exists yet, so convert can pause the converter
// right after starting it.
void QTLConverterManager::pauseConvert()
{
    {
        std::lock_guard<std::mutex> lock(m_converterMutex);
        m_pauseWanted = true;
        if (m_converter)
            Converter_Pause(m_converter);
    }
    m_state = Paused;
    emit emitConvertState(Paused);
}

// Converter_Start also serves as the resume call. Clearing m_pauseWanted keeps convert from
// pausing a job the user has already continued.
void QTLConverterManager::continueConvert()
{
    {
        std::lock_guard<std::mutex> lock(m_converterMutex);
        m_pauseWanted = false;
        if (m_converter)
            Converter_Start(m_converter);
    }
    m_state = Running;
    emit emitConvertState(Running);
}

// A missing converter counts as not paused.
bool QTLConverterManager::getIsPaused()
{
    std::lock_guard<std::mutex> lock(m_converterMutex);
    return m_converter && codecYes(Converter_IsPaused(m_converter));
}

// Safe to call twice: the second call finds the pointer null and returns. run calls it for
// finished and failed runs, and stopConvert calls it after a user stop.
void QTLConverterManager::releaseConverter()
{
    std::lock_guard<std::mutex> lock(m_converterMutex);
    if (!m_converter)
        return;
    Converter_Close(m_converter);
    Converter_Release(m_converter);
    m_converter = nullptr;
}

// Called from the converter through the seek callback. The tracks are read through atomics, so a
// track that run has already exchanged to null is skipped.
void QTLConverterManager::seekTrack(qint64 time)
{
    const qint64 duration = m_playDuration.load();
    if (CodecTrack video = m_videoTrack.load())
        QMediaFormatInfo::seekVideoTrack(video, m_info.mFormat, time, duration, false);
    if (CodecTrack audio = m_audioTrack.load())
        QMediaFormatInfo::seekAudioTrack(audio, m_info.mFormat, time, duration, false);
}

// Returns early once m_stop is set, or at the timeout. A stop set before the call makes it return
// immediately because of the predicate.
void QTLConverterManager::pause(int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_waitMutex);
    m_wake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_stop.load(); });
}

// Progress only rises and is capped at kProgressEnd. For example, 30, 25, 40 emit 30 and 40, and a
// value above kProgressEnd is emitted as kProgressEnd.
void QTLConverterManager::emitProgress(int progress)
{
    progress = std::min(progress, kProgressEnd);
    // kProgressEnd is also emitted only once, so the final emitProgress in run does nothing if
    // watch already reached it.
    if (progress <= m_lastProgress)
        return;
    m_lastProgress = progress;
    emit emitConvertProgress(progress);
}

// The three phases run in order, each only while the one before returned Going. Whatever the
// outcome, the tracks, the record and the references are released before the final state is
// emitted.
void QTLConverterManager::run()
{
    m_state = Running;
    emit emitConvertState(Running);

    CodecConverter converter;
    {
        std::lock_guard<std::mutex> lock(m_converterMutex);
        // Read once under the lock. stopConvert nulls the pointer only after wait, so this copy
        // stays valid for the whole run.
        converter = m_converter;
    }
    CodecOutputParams param = Param_Create();
    Outcome outcome = prepare(param);
    if (outcome == Outcome::Going)
        outcome = convert(converter, param);
    if (outcome == Outcome::Going)
        outcome = watch(converter);

    const bool userStop = outcome == Outcome::Stopped;
    // After a user stop, stopConvert closes the converter once this thread has ended.
    if (!userStop)
        releaseConverter();
    // Exchanging to null before releasing means a late seek callback finds no track.
    if (CodecTrack video = m_videoTrack.exchange(nullptr))
        Track_Release(video);
    if (CodecTrack audio = m_audioTrack.exchange(nullptr))
        Track_Release(audio);
    Param_Release(param);

    // Finished also covers the Going that watch returns when the converter reports it has
    // finished.
    int state = Finished;
    if (outcome == Outcome::Stopped) {
        state = Stopped;
        MMLog("[UI] Convert stop!");
    } else if (outcome == Outcome::Failed) {
        state = Failed;
        MMLog("[UI] Convert failed!");
    } else {
        MMLog("[UI] Convert finish!");
    }
    // Drops the references taken in startConvert.
    m_info.mTrackManager->release();
    m_info.mMediaDelegate->release();
    if (m_info.mPresetDelegate)
        m_info.mPresetDelegate->release();
    m_state = state;
    // Progress is forced to the end on every outcome, stop and failure included, before the final
    // state is emitted.
    emitProgress(kProgressEnd);
    emit emitConvertState(state);
}

// Fills the record in this order: canvas values (canvas exports only), layer counts, layer slots,
// the output record, the frame-rate sync and finally the hook. A stop seen between steps ends it
// with Stopped.
QTLConverterManager::Outcome QTLConverterManager::prepare(CodecOutputParams param)
{
    QTLConverterInfo& job = m_info;
    // Only a canvas export seeds the record from the composition's format. A fixed-file export
    // gets these values from the output record and the main block's settings.
    if (!job.mFixedFile) {
        Param_SetValue01(param, job.mFormat.mVparam);
        Param_SetValue02(param, job.mFormat.mAparam);
        Param_SetFrameRate(param, int(job.mFormat.mFrameRateNum), int(job.mFormat.mFrameRateDen));
    }
    QTrackItemChunk* root = job.mTrackManager->trackChunks();
    if (!root)
        return Outcome::Failed;

    // Both counts must be set before any slot is selected. The count walk and the fill walk skip
    // the same tracks and blocks, so the indexes stay within the counts.
    int imageCount = 0;
    int audioCount = 0;
    if (job.mPresetDelegate) {
        job.mPresetDelegate->getFrontCount(imageCount, audioCount);
        job.mPresetDelegate->getBackCount(imageCount, audioCount);
    }
    getWaterMarkeCount(root, imageCount, audioCount, job.mFixedFile);
    // The count walk returns early on a stop without saying so, so the flag is checked here.
    if (m_stop)
        return Outcome::Stopped;
    ParamWatermark_SetCount(param, imageCount);
    ParamAudioBg_SetCount(param, audioCount);

    int imageIndex = 0;
    int audioIndex = 0;
    // An empty local list lets both loops run zero times when there is no preset delegate, and it
    // outlives the references bound to it.
    const QList<QMediaBlockChunk*> none;
    const QList<QMediaBlockChunk*>& front = job.mPresetDelegate ? job.mPresetDelegate->frontList() : none;
    const QList<QMediaBlockChunk*>& back = job.mPresetDelegate ? job.mPresetDelegate->backList() : none;
    for (QMediaBlockChunk* block : front) {
        if (m_stop)
            return Outcome::Stopped;
        setConfigForBlockChunk(param, block, false, imageIndex, audioIndex);
    }
    // Timeline layers take the slots between the front and back lists. fixedFileRoot is true only
    // at this top level.
    setMarkeConfigMediaList(param, root, imageIndex, audioIndex, true);
    for (QMediaBlockChunk* block : back) {
        if (m_stop)
            return Outcome::Stopped;
        setConfigForBlockChunk(param, block, false, imageIndex, audioIndex);
    }
    if (m_stop)
        return Outcome::Stopped;

    // Applied after the layers and before the frame-rate sync, so the hook sees the finished
    // record.
    setOutputParamConfig(param);

    // An output that names no rate (or names it only times 100) leaves the canvas its own.
    const QTLConverterOutputParam& out = job.mOutput;
    // Example: a canvas at 30/1 with an output of 25/1 becomes 25/1 here, before convert builds
    // the tracks from mFormat. An output of 0/0 keeps 30/1.
    const bool outputRate = out.mFrameRateNum > 0 && out.mFrameRateDen > 0;
    if (outputRate && (quint32(out.mFrameRateNum) != job.mFormat.mFrameRateNum
                       || quint32(out.mFrameRateDen) != job.mFormat.mFrameRateDen)) {
        MMLog("[UI] FrameRateFps:(%d,%d)->(%d,%d)", int(job.mFormat.mFrameRateNum), int(job.mFormat.mFrameRateDen),
              out.mFrameRateNum, out.mFrameRateDen);
        job.mFormat.mFrameRateNum = quint32(out.mFrameRateNum);
        job.mFormat.mFrameRateDen = quint32(out.mFrameRateDen);
    }
    // Called last, so the hook can override anything set above.
    if (job.mParamHook)
        job.mParamHook(param, job.mHookValue);
    return m_stop ? Outcome::Stopped : Outcome::Going;
}

// A block whose settings carry both an image or text bit and the audio bit counts once in each
// total. Blocks without settings count nothing, and muted tracks add no audio, matching what
// setConfigForBlockChunk fills.
void QTLConverterManager::getWaterMarkeCount(QTrackItemChunk* root, int& imageCount, int& audioCount,
                                              bool skipMainTrack)
{
    for (QTrackItemChunk* track : childTracks(root)) {
        if (m_stop)
            return;
        if (!track->trackIsVisible() || (skipMainTrack && track->getIsMainTrack()))
            continue;
        for (QMediaBlockChunk* block : trackBlocks(track)) {
            if (m_stop)
                return;
            if (isCombined(block)) {
                if (QTrackItemChunk* sub = subTracksOf(block))
                    getWaterMarkeCount(sub, imageCount, audioCount, false);
                continue;
            }
            QBaseMediaSettings* settings = m_info.mMediaDelegate->findSettingsForChunk(block);
            if (!settings)
                continue;
            const int bits = settings->mediaSupperData();
            if (bits & (QBaseMediaSettings::ImageLayer | QBaseMediaSettings::TextLayer))
                ++imageCount;
            if ((bits & QBaseMediaSettings::AudioLayer) && !track->trackIsMuted())
                ++audioCount;
        }
    }
}

// Each call uses at most one image slot and one audio slot. Example: with indexes 2 and 0, a block
// with an image and audio takes image slot 2 and audio slot 0 and leaves 3 and 1.
void QTLConverterManager::setConfigForBlockChunk(CodecOutputParams param, QMediaBlockChunk* block, bool muted,
                                                 int& imageIndex, int& audioIndex)
{
    QBaseMediaSettings* settings = m_info.mMediaDelegate->findSettingsForChunk(block);
    if (!settings)
        return;
    const int bits = settings->mediaSupperData();
    if (bits & (QBaseMediaSettings::ImageLayer | QBaseMediaSettings::TextLayer)) {
        // The slot must be selected before the copy, because the copy writes into the selected
        // slot.
        ParamWatermark_SelectIndex(param, imageIndex++);
        ParamWatermark_CopyFromLayer(param, static_cast<CodecWatermarkObject>(block->getWatermarkObject()));
    }
    if (!muted && (bits & QBaseMediaSettings::AudioLayer)) {
        ParamAudioBg_SelectIndex(param, audioIndex++);
        ParamAudioBg_CopyFromLayer(param, static_cast<CodecAudioBgObject>(block->getAudioBgObject()));
    }
}

// Walks the tracks the same way getWaterMarkeCount counts them, filling the slots in visiting
// order and recursing into combined blocks with fixedFileRoot false.
void QTLConverterManager::setMarkeConfigMediaList(CodecOutputParams param, QTrackItemChunk* root, int& imageIndex,
                                                  int& audioIndex, bool fixedFileRoot)
{
    for (QTrackItemChunk* track : childTracks(root)) {
        if (!track->trackIsVisible())
            continue;
        const QList<QMediaBlockChunk*> blocks = trackBlocks(track);
        // A fixed-file main track at the top level gets no layer slots. Only its first block
        // supplies the range and the main settings, and any later blocks on it are ignored, just
        // as the count walk skipped the whole track.
        if (fixedFileRoot && m_info.mFixedFile && track->getIsMainTrack()) {
            // The converter reads the main block's own file: only its range and settings count.
            if (!blocks.isEmpty()) {
                QMediaBlockChunk* main = blocks.first();
                // Later passed to Converter_SetTimeRange. Canvas exports keep the 0/0 set in
                // startConvert.
                m_rangeStart = main->getPlayStartTime();
                m_rangeLength = main->getTrimDuration();
                setMainMediaConfig(param, main);
            }
            continue;
        }
        for (QMediaBlockChunk* block : blocks) {
            if (m_stop)
                return;
            if (isCombined(block)) {
                if (QTrackItemChunk* sub = subTracksOf(block))
                    setMarkeConfigMediaList(param, sub, imageIndex, audioIndex, false);
                continue;
            }
            setConfigForBlockChunk(param, block, track->trackIsMuted(), imageIndex, audioIndex);
        }
    }
}

// With mKeepParams set nothing here is applied, leaving whatever prepare, the hook or the caller
// set.
void QTLConverterManager::setOutputParamConfig(CodecOutputParams param)
{
    if (!param || m_info.mKeepParams)
        return;
    const QTLConverterOutputParam& o = m_info.mOutput;
    // Overwrites the value prepare copied from the canvas format.
    Param_SetValue01(param, o.mVideoValue01);
    Param_SetVideoCodec(param, o.mVideoCodec);
    Param_SetVideoSize(param, o.mWidth, o.mHeight);
    // A rate times 100 wins over a fraction. Example: 2997 is sent as 2997/100. With both at zero
    // no rate is set here.
    if (o.mFrameRate100 != 0)
        Param_SetFrameRate(param, o.mFrameRate100, 100);
    else if (o.mFrameRateNum != 0)
        Param_SetFrameRate(param, o.mFrameRateNum, o.mFrameRateDen);
    // A quality other than 0 or -1 is preferred. Otherwise a nonzero bitrate is used, and if
    // neither is given, neither value is set.
    if (o.mVideoQuality != 0 && o.mVideoQuality != -1)
        Param_SetVideoQuality(param, o.mVideoQuality);
    else if (o.mVideoBitrate != 0)
        Param_SetVideoBitrate(param, o.mVideoBitrate);
    Param_SetVideoProfile(param, o.mVideoProfile);
    // Replaces the audio value prepare copied from the canvas format.
    Param_SetValue02(param, 1);
    Param_SetAudioCodec(param, o.mAudioCodec);
    Param_SetSampleRate(param, o.mSampleRate);
    Param_SetChannels(param, o.mChannels);
    Param_SetChannelLayout(param, o.mChannelLayout);
    // Same rule as the video quality: 0 and -1 fall through to the bitrate.
    if (o.mAudioQuality != 0 && o.mAudioQuality != -1)
        Param_SetAudioQuality(param, o.mAudioQuality);
    else if (o.mAudioBitrate != 0)
        Param_SetAudioBitrate(param, o.mAudioBitrate);
    Param_SetAudioValue01(param, o.mAudioValue01);
}

void QTLConverterManager::setMainMediaConfig(CodecOutputParams param, QMediaBlockChunk* block)
{
    // Returns with the record untouched when the block has no settings or its main-file record
    // can't be read.
    QBaseMediaSettings* settings = block ? m_info.mMediaDelegate->findSettingsForChunk(block) : nullptr;
    QMainFilePlayInfo record;
    if (!param || !settings || !settings->getMainFilePlayInfo(record, false))
        return;

    const QMainStreamInfo& s = record.streams;
    Param_SelectProgram(param, s.programIndex);
    Param_SelectVideoStream(param, s.videoIndex);
    Param_SelectAudioStream(param, s.audioIndex);
    // An external subtitle is burned in rather than selected. A stream is selected only when the
    // program or the subtitle choice has changed.
    if (s.externalSubtitle)
        ParamSubtitle_SetBurnIn(param, 1);
    else if (s.programChanged || s.subtitleChanged)
        ParamSubtitle_SelectStream(param, s.subtitleIndex);
    Param_SetVideoStreamMask(param, s.videoStreamMask);
    Param_SetAudioStreamMask(param, s.audioStreamMask);
    Param_SetSubtitleStreamMask(param, s.subtitleStreamMask);
    Param_SetStreamValue01(param, s.descriptions[0].constData());
    Param_SetStreamValue02(param, s.descriptions[1].constData());
    Param_SetStreamValue03(param, s.descriptions[2].constData());
    Param_SetStreamString01(param, s.descriptions[3].constData());
    Param_SetStreamValue04(param, s.descriptions[4].constData());
    Param_SetStreamString02(param, s.descriptions[5].constData());
    for (auto it = s.metadata.cbegin(); it != s.metadata.cend(); ++it)
        Param_SetMetadata(param, it.key().toUtf8().constData(), it.value().toUtf8().constData());
    for (auto it = s.tagValues.cbegin(); it != s.tagValues.cend(); ++it) {
        // Each raw tag value is wrapped for the converter and freed right after the call that
        // receives it.
        CodecTagValue value = TagValue_Create(it.value().constData(), it.value().size());
        Param_SetMetadata(param, it.key().toUtf8().constData(), value);
        TagValue_Free(value);
    }
    for (auto it = s.keyValues.cbegin(); it != s.keyValues.cend(); ++it)
        Param_SetKeyValue01(param, it.key().toUtf8().constData(), it.value().toUtf8().constData());
    for (const QMainStreamInfo::Chapter& chapter : s.chapters)
        Param_AddChapter(param, chapter.start, chapter.length, chapter.title.toUtf8().constData());

    QMainVideoInfo& v = record.video;
    Param_SetValue01(param, v.videoValue01);
    ParamMain_SetValue01(param, v.videoValue02);
    ParamMain_SetValue02(param, v.videoValue03);
    ParamMain_SetValue03(param, v.videoText.isNull() ? nullptr : v.videoText.constData());
    ParamMain_SetValue04(param, v.videoPair[0], v.videoPair[1]);
    ParamMain_SetValue05(param, v.videoReal1);
    ParamMain_SetValue06(param, v.videoReal2);
    Param_SetSaturation(param, v.saturation);
    Param_SetContrast(param, v.contrast);
    Param_SetHue(param, v.hue);
    // The same brightness conversion that the image watermarks use.
    Param_SetBrightness(param, QImageWatermarkInfo::brightnessConvertToOffsety(v.brightness));
    ParamMain_SetValue07(param, v.videoPair2[0], v.videoPair2[1]);
    Param_SetRotation(param, v.rotation);
    Param_SetFlip(param, v.flip);
    ParamMain_SetValue08(param, v.videoValue08);
    Param_SetAspectMode(param, v.aspectMode, int(v.aspectValue));
    // Each crop rectangle goes to the slot selected just before it, so the select and set calls
    // must stay paired.
    Param_SelectCropSlot(param, 0);
    Param_SetCropRect(param, v.cropRect1[0], v.cropRect1[1], v.cropRect1[2], v.cropRect1[3]);
    Param_SelectCropSlot(param, 1);
    Param_SetCropRect(param, v.cropRect2[0], v.cropRect2[1], v.cropRect2[2], v.cropRect2[3]);

    QMainAudioInfo& a = record.audio;
    ParamMain_SetAudioValue01(param, a.audioText.isNull() ? nullptr : a.audioText.constData());
    Param_SetVolume(param, a.volume);
    ParamMain_SetAudioValue02(param, a.audioValue02);
    ParamMain_SetRate(param, a.rate);
    ParamMain_SetAudioValue03(param, a.audioValue03);
    ParamMain_SetAudioValue04(param, a.audioValue04);
    ParamMain_SetDenoise(param, a.den_mode, a.den_param);
    ParamMain_SetVocal(param, a.voc_mode, a.voc_param);
    ParamMain_SetAudioValue05(param, a.audioPairFirst, a.audioPairSecond);
    // With no equalizer bands, null arrays and a count of zero are sent.
    const int bands = int(a.heldEqCount());
    Param_SetEqualizer(param, bands ? a.eq_hz.data() : nullptr, bands ? a.eq_db.data() : nullptr, unsigned(bands));
    ParamAudioBg_SetRate(param, a.rate);

    QMainSubtlInfo& t = record.subtitle;
    ParamSubtitle_SetAlpha(param, t.alpha);
    ParamSubtitle_SetValue01(param, t.subtlPair[0], t.subtlPair[1]);
    ParamSubtitle_SetValue02(param, t.subtlValue02);
    // Kept in a local so both pointers stay valid through both calls. The same name is given as
    // the font name and the font file, and an empty name is sent as null.
    const QByteArray fontName = t.font_name.toUtf8();
    ParamSubtitle_SetFontName(param, orNull(fontName));
    ParamSubtitle_SetFontFile(param, orNull(fontName));
    ParamSubtitle_SetFontSize(param, t.text_size);
    ParamSubtitle_SetBold(param, t.text_bold);
    ParamSubtitle_SetItalic(param, t.text_italic);
    ParamSubtitle_SetUnderline(param, t.text_underline);
    ParamSubtitle_SetStrikeout(param, t.text_strikeout);
    ParamSubtitle_SetAngle(param, t.text_angle);
    ParamSubtitle_SetValue03(param, t.subtlValue03);
    ParamSubtitle_SetValue04(param, t.subtlValue04);
    ParamSubtitle_SetValue05(param, t.subtlValue05);
    ParamSubtitle_SetValue06(param, t.subtlValue06);
    ParamSubtitle_SetValue08(param, t.subtlReal08);
    ParamSubtitle_SetValue09(param, t.subtlReal09);
    ParamSubtitle_SetValue10(param, t.subtlReal10);
    ParamSubtitle_SetValue11(param, t.subtlReal11);
    ParamSubtitle_SetValue12(param, t.subtlReal12);
    ParamSubtitle_SetValue13(param, t.subtlReal13);
    ParamSubtitle_SetValue14(param, t.subtlReal14a);
    ParamSubtitle_SetValue14(param, t.subtlReal14b);
}

QTLConverterManager::Outcome QTLConverterManager::convert(CodecConverter converter, CodecOutputParams param)
{
    const QTLConverterInfo& job = m_info;
    // UTF-8 copies held for the whole function, so every constData pointer handed to an open call
    // stays valid.
    const QByteArray output = job.mOutputPath.toUtf8();
    const QByteArray format = job.mFormatName.toUtf8();
    const QByteArray source = job.mSourcePath.toUtf8();

    // A fixed-file export opens the source directly, through the disc entry point when mDiscSource
    // is set. A result of 0 is treated as failure.
    if (job.mFixedFile) {
        MMLog("[UI] FixedFile convert->");
        const int opened = job.mDiscSource
                               ? Converter_OpenDVD(converter, orNull(source), output.constData(), orNull(format), param)
                               : Converter_OpenFile(converter, orNull(source), output.constData(), orNull(format), param);
        if (opened == 0)
            return Outcome::Failed;
    } else {
        MMLog("[UI] no FixedFile convert->");
        // Stored atomically before the tracks exist, so seekTrack reads the right duration from
        // the first callback.
        const qint64 duration = job.mTrackManager->getPlayDuration();
        m_playDuration = duration;
        CodecTrack video = Track_Create(1);
        // Published before the seek callback is installed, so seekTrack can reach the track as
        // soon as the converter calls back.
        m_videoTrack = video;
        QMediaFormatInfo::InitVideoTrack(video, job.mFormat, duration);
        Track_SetSeekCallback(video, exportCanvasSeekCallback, this);
        CodecTrack audio = Track_Create(2);
        m_audioTrack = audio;
        QMediaFormatInfo::InitAudioTrack(audio, job.mFormat, duration);
        Track_SetSeekCallback(audio, exportCanvasSeekCallback, this);
        // Both tracks start at time 0 before the converter is opened.
        QMediaFormatInfo::seekVideoTrack(video, job.mFormat, 0, duration, false);
        QMediaFormatInfo::seekAudioTrack(audio, job.mFormat, 0, duration, false);
        MMLog("[UI] play duration %lld:", static_cast<long long>(duration));
        MMLog("[UI] output path:%s", output.constData());
        // On failure the tracks stay in the atomics, and run releases them.
        if (Converter_OpenTracks(converter, video, audio, nullptr, output.constData(), orNull(format), param) == 0) {
            MMLog("[UI] Converter Open Track fail!");
            return Outcome::Failed;
        }
    }
    // The layer-frame callback gets this manager as its context for the rest of the run.
    Converter_SetLayerFrameCallback(converter, compositionLayerFrameCallback, this);
    // Canvas exports pass the 0/0 range from startConvert, while fixed-file exports pass the main
    // block's range.
    Converter_SetTimeRange(converter, m_rangeStart, m_rangeLength);
    bool pausedAtOnce = false;
    {
        // Under the slots' lock, so a pause cannot fall between the start and the look at it.
        std::lock_guard<std::mutex> lock(m_converterMutex);
        // Returning here releases the lock through the guard, and run closes the converter as a
        // failure.
        if (Converter_Start(converter) == 0) {
            MMLog("[UI] Converter start fail!");
            return Outcome::Failed;
        }
        // A pause asked for before the start is applied right after it.
        if (m_pauseWanted) {
            Converter_Pause(converter);
            pausedAtOnce = true;
        }
    }
    // A run that announced itself running after the user had paused says paused again.
    if (pausedAtOnce && m_state.exchange(Paused) != Paused)
        emit emitConvertState(Paused);
    return Outcome::Going;
}

// The order of checks matters. A finished converter counts as finished even if a stop arrived at
// the same time, a stop set by the user wins over the converter's own stopped flag, and a paused
// converter is polled more slowly without any progress update.
QTLConverterManager::Outcome QTLConverterManager::watch(CodecConverter converter)
{
    for (;;) {
        if (codecYes(Converter_IsFinished(converter)))
            return Outcome::Going;
        // The user's stop ends the run even if it reached the converter before its start.
        if (m_stop)
            return Outcome::Stopped;
        // A converter that stops without being asked to has failed: it will not finish.
        if (codecYes(Converter_IsStopped(converter)))
            return Outcome::Failed;
        if (codecYes(Converter_IsPaused(converter))) {
            pause(kPausedMilliseconds);
            continue;
        }
        // Negative readings are clamped to 0. With a zero duration no progress is emitted, and a
        // position past the duration is capped at kProgressEnd.
        const quint64 duration = quint64(std::max<int64_t>(Converter_GetDuration(converter), 0));
        const quint64 position = quint64(std::max<int64_t>(Converter_GetPosition(converter), 0));
        if (duration > 0)
            emitProgress(int(std::min<quint64>(position * kProgressEnd / duration, kProgressEnd)));
        pause(kWatchMilliseconds);
    }
}

namespace {

// A stream over the record's file (its reversed copy when asked for and present), or none.
CodecStream openSource(const QString& path, const QString& reversePath, bool reverse, bool& reversed)
{
    // The reversed copy is used only when it was asked for, its path is set and the file exists.
    // Otherwise the forward file is opened, and an empty chosen path gives no stream at all.
    reversed = reverse && !reversePath.isEmpty() && QFileInfo::exists(reversePath);
    const QString& file = reversed ? reversePath : path;
    return file.isEmpty() ? nullptr : Stream_OpenFile(file.toUtf8().constData(), 0);
}

} // namespace

// Tool layers are handed to setAreaEffectConfig. For other layers the source is taken in this
// order: the player, then an existing stream, then a stream opened from the file.
void QTLConverterManager::setImageWatermarkConfig(CodecOutputParams param, QImageWatermarkInfo* r,
                                                  QBaseMediaSettings* settings)
{
    if (!param || !r)
        return;
    if (settings && (settings->mediaSupperData() & QBaseMediaSettings::ToolLayer)) {
        setAreaEffectConfig(param, r, settings);
        return;
    }
    if (r->sourcePlayer) {
        ParamWatermark_SetSourcePlayer(param, static_cast<CodecPlayer>(r->sourcePlayer.get()));
    } else if (r->sourceStream) {
        ParamWatermark_SetSourceStream(param, r->sourceStream);
    } else {
        bool reversed = false;
        if (CodecStream stream = openSource(r->filePath, r->reverseFilePath, r->bReverse, reversed)) {
            if (reversed)
                ParamWatermark_SetReverseSource(param, stream, 1, 0);
            else
                ParamWatermark_SetSourceStream(param, stream);
            // Only the stream opened here is released right after it is handed to the record.
            // Streams held by the info object are not released.
            Stream_Release(stream);
        }
    }
    ParamWatermark_SetAlpha(param, int(r->alpha));
    ParamWatermark_SetScale(param, int(r->scale_x), int(r->scale_y));
    ParamWatermark_SetMixMode(param, int(r->mix_mode));
    ParamWatermark_SetBilateral(param, r->bilateral_radius, r->bilateral_blur);
    ParamWatermark_SetBlurVariance(param, r->blur_variance);
    ParamWatermark_SetSharpen(param, r->sharpen);
    ParamWatermark_SetSaturation(param, int(r->saturation));
    ParamWatermark_SetContrast(param, int(r->contrast));
    ParamWatermark_SetHue(param, int(r->hue));
    // Also writes the converted value back into the info object, so r is changed by this call.
    r->offset_y = QImageWatermarkInfo::brightnessConvertToOffsety(r->brightness);
    ParamWatermark_SetBrightness(param, r->offset_y);
    int u = 0, v = 0;
    r->colorBalanceOffsets(u, v);
    ParamWatermark_SetColorBalance(param, u, v);
    ParamWatermark_SetLoop(param, r->loop * 2);
    ParamWatermark_SetAppend(param, r->append);

    double x = r->xpos;
    double y = r->ypos;
    // With agile settings the position is mapped to the screen, and only the mapped x and y are
    // used. Width and height pass through unmapped.
    if (QBaseAgileSettings* agile = settings ? settings->getAgileSettingObject() : nullptr) {
        const QRectF placed = agile->mapToScreen(r->xpos, r->ypos, r->width, r->height);
        x = placed.x();
        y = placed.y();
    }
    ParamWatermark_SetMirror(param, r->mirror);
    // A vertical flip is sent as a half turn. Example: an angle of 270 becomes 90.
    ParamWatermark_SetAngle(param, r->vFlip ? (r->angle + 180) % 360 : r->angle);
    // In align mode the alignment and margins are sent and the computed position is not.
    if (r->usealign) {
        ParamWatermark_SetAlign(param, r->align);
        ParamWatermark_SetMarginH(param, r->margin_h);
        ParamWatermark_SetMarginV(param, r->margin_v);
    } else {
        ParamWatermark_SetPosition(param, x, y);
    }
    // Width and height are floored at 0.00001, so a zero or negative size never reaches the
    // record.
    ParamWatermark_SetSize(param, std::max(r->width, 0.00001), std::max(r->height, 0.00001));
    ParamWatermark_SetMaxSize(param, int(r->max_width), int(r->max_height));
    ParamWatermark_SetMaskMaxSize(param, int(r->mask_max_width), int(r->mask_max_height));
    ParamWatermark_SetMaskSmall(param, r->mask_small);
    ParamWatermark_SetColorKey(param, r->colorKeyMode(), quint32(r->key_color), r->key_threshold, r->key_alpharange);
    ParamWatermark_SetCropRect(param, r->cropf_left, r->cropf_top, r->cropf_width, r->cropf_height);
    // A mask stream is preferred over a mask file path.
    if (r->maskStream)
        ParamWatermark_SetMaskStream(param, r->maskStream);
    else if (!r->maskFilePath.isEmpty())
        ParamWatermark_SetMaskFile(param, r->maskFilePath.toUtf8().constData());
    ParamWatermark_SetPadding(param, r->pad_enable, r->pad_color);
    ParamWatermark_SetAspectRatio(param, int(r->xAspectratio), int(r->yAspectratio));
}

void QTLConverterManager::setAreaEffectConfig(CodecOutputParams param, QImageWatermarkInfo* r,
                                              QBaseMediaSettings* settings)
{
    // The guards repeat the caller's checks, so the function can also be called on its own.
    if (!param || !r || !settings || !(settings->mediaSupperData() & QBaseMediaSettings::ToolLayer))
        return;
    // The item's own buffer: the layer keeps the one its push uses.
    void* filterBuffer = nullptr;
    QAreaEffectPush::push(QAreaEffectPush::output, param, *r, *settings, filterBuffer);
    // Released only when the push handed a buffer back.
    if (filterBuffer)
        RNVFPluginManager::GetInstance()->ReleaseParamBuffer(filterBuffer);
}

void QTLConverterManager::setTextWatermarkConfig(CodecOutputParams param, QTextWatermarkInfo* r,
                                                 QBaseMediaSettings* settings)
{
    if (!param || !r)
        return;
    ParamText_SetText(param, r->text.constData());
    ParamText_SetAlpha(param, int(r->alpha));
    // The text-scale factor is applied before truncation. Example: with a factor of 2, a scale of
    // 100 becomes 200.
    ParamText_SetScale(param, int(r->scale_x * m_info.mTextScale), int(r->scale_y * m_info.mTextScale));
    ParamText_SetTopmost(param, r->topmost);
    ParamText_SetAssType(param, r->asstype);
    QString fontName = r->font_name;
    // A leading '@' is stripped, so "@Name" is sent as "Name".
    if (fontName.startsWith(QLatin1Char('@')))
        fontName.remove(0, 1);
    ParamText_SetFontName(param, fontName.toUtf8().constData());
    if (!r->font_file.isEmpty())
        ParamText_SetFontFile(param, r->font_file.toUtf8().constData());
    ParamText_SetSize(param, int(r->text_size));
    ParamText_SetBold(param, r->text_bold);
    ParamText_SetItalic(param, r->text_italic);
    ParamText_SetUnderline(param, r->text_underline);
    ParamText_SetStrikeout(param, r->text_strikeout);
    // The angle the preview draws, so a turned text exports as it was seen.
    ParamText_SetAngle(param, r->drawingAngle());
    ParamText_SetColor(param, quint32(r->text_color));
    ParamText_SetShadowColor(param, quint32(r->shadow_color));
    ParamText_SetOutlineColor(param, quint32(r->outline_color));
    ParamText_SetShadowOffset(param, r->shadow_offset);
    ParamText_SetOutlineSize(param, r->outline_size);
    // The shadow direction combines both angles minus 45. Example: a text angle of 0 and a shadow
    // angle of 45 give 0.
    ParamText_SetShadowDirection(param, r->text_angle + r->shadow_angle - 45);
    // Both blur amounts are multiplied by 5 and truncated to int.
    ParamText_SetOutlineBlur(param, int(r->outline_blur * 5));
    ParamText_SetShadowBlur(param, int(r->shadow_blur * 5));
    ParamText_SetSpacingH(param, r->spacing_h);
    ParamText_SetSpacingV(param, r->spacing_v);
    if (r->usealign) {
        ParamText_SetAlign(param, r->text_align);
        ParamText_SetMarginH(param, r->margin_h);
        ParamText_SetMarginV(param, r->margin_v);
    } else {
        unsigned int width = 0, height = 0;
        // Without settings the project size stays 0 by 0 when it reaches alignedAnchor.
        if (settings)
            settings->getSourceProjectRes(width, height);
        double x = r->xpos;
        double y = r->ypos;
        // alignedAnchor adjusts x and y in place, using the project size, before they are sent as
        // the position.
        r->alignedAnchor(width, height, x, y);
        ParamText_SetPosition(param, x, y);
    }
}

void QTLConverterManager::setAudioBackgroundConfig(CodecOutputParams param, QAudioBackgroundInfo* r,
                                                   QBaseMediaSettings* settings)
{
    if (!param || !r)
        return;
    // The source is taken in the same order as for images: an object, then an existing stream,
    // then a stream opened from the file.
    if (r->sourceObject) {
        ParamAudioBg_SetSourcePlayer(param, static_cast<CodecPlayer>(r->sourceObject.get()));
    } else if (r->sourceStream) {
        ParamAudioBg_SetSourceStream(param, r->sourceStream);
    } else {
        bool reversed = false;
        if (CodecStream stream = openSource(r->filePath, r->reverseFilePath, r->bReverse, reversed)) {
            if (reversed)
                ParamAudioBg_SetReverseSource(param, stream, 1, 0);
            else
                ParamAudioBg_SetSourceStream(param, stream);
            Stream_Release(stream);
        }
    }
    ParamAudioBg_SetLoop(param, r->loop * 2);
    // Enable is sent as 1 on every call.
    ParamAudioBg_SetEnable(param, 1);
    ParamAudioBg_SetDenoise(param, int(r->den_mode), r->den_param);
    ParamAudioBg_SetVocal(param, int(r->voc_mode), r->voc_param);
    ParamAudioBg_SetValue01(param, r->reservedLong, r->reservedInt);
    const int bands = int(r->heldEqCount());
    Param_SetEqualizer(param, bands ? r->eq_hz.data() : nullptr, bands ? r->eq_db.data() : nullptr, unsigned(bands));
    ParamAudioBg_SetRate(param, int(r->rate));
    // A volume envelope is sent only when the settings give a block. Its six points are computed
    // over the block's play duration, and the count passed matches the arrays.
    if (QMediaBlockChunk* block = settings ? settings->getMediaChunk() : nullptr) {
        int64_t times[6];
        int32_t volumes[6];
        r->volumeEnvelope(block->getPlayDuration(), times, volumes);
        ParamAudioBg_SetVolumeMode(param, 1);
        ParamAudioBg_SetVolumePoints(param, times, volumes, 6);
    }
}
