/*
 * Turns a QBaseConverterInfo job description into the codec library's output parameters and writes
 * tags into the finished file. setOutputParamConfig sets codecs, sizes, rates, audio effect, crop,
 * picture and subtitle values. setWatarmarkerConfig sets the layer counts, then selects each layer
 * and lets its manager fill it, and setChapter copies the source's chapters clipped to the trim
 * range. Virtual hooks let subclasses add preset layers ahead of the job's own and apply effects.
 * The controller is reference counted: it starts at one and deletes itself on the last release.
 */
#include "media/convert/QBaseConvertController.h"

#include "foundation/log/MMLog.h"
#include "foundation/platform/RnMacosInterface.h"
#include "media/convert/FontNameText.h"
#include "media/convert/QAudioSubMediaManager.h"
#include "media/convert/QBaseConverterInfo.h"
#include "media/convert/QImageSubMediaManager.h"
#include "media/convert/QTextSubMediaManager.h"
#include "platform/codec/Codrava.h"
#include "tags/IAudioTagFile.h"
#include "tags/TagField.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kH264 = 28;
constexpr int kH265 = 0x48323635;
constexpr int kAac = 86018;
constexpr int kPcmS16 = 0x10000;
constexpr int kPcmS32 = 0x10008;

// Null managers count 0 and negative counts are clamped to 0, so a missing manager never lowers a
// sum.
int countOf(QBaseSubMediaManager* manager)
{
    if (!manager)
        return 0;
    return qMax(0, manager->mediaCount());
}

void setCropRect(CodecOutputParams p, const RN_MEDIA_COM::QRelativeRect& r)
{
    Param_SetCropRect(p, r.left, r.top, r.width, r.height);
}

// One chapter of the source brought into the trim range [t0, t1), or nothing.
bool clipChapter(quint64 start, quint64 length, quint64 t0, quint64 t1, bool hasEnd,
                 quint64& newStart, quint64& newLength)
{
    // Example with hasEnd, t0 = 15 and t1 = 25: a chapter at 10 of length 20 (end 30) gives start
    // 0 and length 10; one at 18 of length 4 gives start 3 and length 4; one at 40 is dropped. A
    // zero result length also drops the chapter.
    const quint64 end = start + length;
    if (start < t0) {
        if (end < t0)
            return false;
        newStart = 0;
        newLength = (hasEnd && end > t1) ? t1 - t0 : end - t0;
    } else {
        if (hasEnd && t1 < start)
            return false;
        newLength = (hasEnd && end > t1) ? t1 - start : length;
        newStart = start - t0;
    }
    return newLength != 0;
}

} // namespace

// The creator holds the first reference. The info made here is owned, since setConverterInfo finds
// no earlier info and leaves m_externalInfo false.
QBaseConvertController::QBaseConvertController()
    : m_externalInfo(false)
    , m_converterInfo(nullptr)
    , m_refCount(1)
    , m_isMergConverter(false)
{
    // Not through the virtual: a subclass is not built yet.
    QBaseConvertController::setConverterInfo(new QBaseConverterInfo);
}

QBaseConvertController::~QBaseConvertController()
{
    if (!m_externalInfo)
        delete m_converterInfo;
}

void QBaseConvertController::addRef()
{
    ++m_refCount;
}

void QBaseConvertController::release()
{
    // Deletes the object at the last release, so it must be heap-allocated and not used
    // afterwards.
    if (--m_refCount == 0)
        delete this;
}

void QBaseConvertController::setConverterInfo(QBaseConverterInfo* info)
{
    if (!info || info == m_converterInfo)
        return;
    // Replacing an info deletes it only if owned, and from then on marks the current one external.
    // An info passed in stays the caller's and must outlive this controller; null or the current
    // info are ignored.
    if (m_converterInfo) {
        if (!m_externalInfo)
            delete m_converterInfo;
        m_externalInfo = true;
    }
    m_converterInfo = info;
}

QBaseConverterInfo* QBaseConvertController::converterInfo()
{
    return m_converterInfo;
}

void QBaseConvertController::setIsMergConverter(bool merge)
{
    m_isMergConverter = merge;
}

bool QBaseConvertController::getIsMergConverter()
{
    return m_isMergConverter;
}

QString QBaseConvertController::outFileFormat()
{
    return m_converterInfo ? m_converterInfo->m_formatName : QString();
}

int QBaseConvertController::videoEncFormatID()
{
    return m_converterInfo ? m_converterInfo->m_videoParam.m_videoCodecId : -1;
}

int QBaseConvertController::audioEncFormatID()
{
    return m_converterInfo ? m_converterInfo->m_audioParam.m_audioCodecId : -1;
}

bool QBaseConvertController::isLesslossConverter()
{
    return m_converterInfo && m_converterInfo->m_lossless;
}

bool QBaseConvertController::isCreateSConverter()
{
    return isLesslossConverter();
}

QString QBaseConvertController::converterFileFormat()
{
    const QString format = outFileFormat();
    // A non-lossless "rm" job is converted as mp4 with H.264 video and AAC audio, here and in the
    // two methods below; a lossless "rm" keeps its stored values.
    if (format == QLatin1String("rm") && !isLesslossConverter())
        return QStringLiteral("mp4");
    return format;
}

int QBaseConvertController::converterVideoEncFormatID()
{
    if (outFileFormat() == QLatin1String("rm") && !isLesslossConverter())
        return kH264;
    return videoEncFormatID();
}

int QBaseConvertController::converterAudioEncFormatID()
{
    if (outFileFormat() == QLatin1String("rm") && !isLesslossConverter())
        return kAac;
    return audioEncFormatID();
}

int QBaseConvertController::WatermakerCount()
{
    if (!m_converterInfo)
        return 0;
    // An image item and a text item with the same index share one output item.
    return qMax(countOf(m_converterInfo->imageWatarmarkManager()),
                countOf(m_converterInfo->textWatarmarkManager()))
        + frontPresetWatermakerCount();
}

int QBaseConvertController::AudioBgCount()
{
    if (!m_converterInfo)
        return 0;
    return countOf(m_converterInfo->audioBgManager()) + frontPresetAudioBgCount();
}

// Preset layers take the first indexes; the job's own items start after them.
int QBaseConvertController::frontPresetWatermakerCount()
{
    return 0;
}

int QBaseConvertController::frontPresetAudioBgCount()
{
    return 0;
}

// Hooks for subclasses: the base splits no time, and its effect setters report success without
// setting anything.
void QBaseConvertController::splitConvertTime(qint64&, qint64&) {}

bool QBaseConvertController::setVideoEffect(void*)
{
    return true;
}

bool QBaseConvertController::setAudioEffect(void*)
{
    return true;
}

bool QBaseConvertController::setAdvancedEffectConfig(void*)
{
    return true;
}

bool QBaseConvertController::setOutputParamConfig(void* param)
{
    if (!param || !m_converterInfo)
        return false;
    // A lossless job sets no encoding parameter and still reports success.
    if (m_converterInfo->m_lossless)
        return true;
    auto* p = static_cast<CodecOutputParams>(param);
    const QBaseConverterInfo& info = *m_converterInfo;

    const int videoCodec = converterVideoEncFormatID();
    const int audioCodec = converterAudioEncFormatID();
    // Codecs come from the converter methods, so the "rm" replacement applies. Encoder option and
    // profile are then chosen by the video codec, and other codecs get neither.
    Param_SetVideoCodec(p, videoCodec);
    Param_SetAudioCodec(p, audioCodec);
    if (videoCodec == kH264) {
        Param_SetVideoEncoderOption(p, 2);
        Param_SetVideoProfile(p, 66);
    } else if (videoCodec == kH265) {
        Param_SetVideoEncoderOption(p, 2);
        Param_SetVideoProfile(p, 1);
    }
    Param_SetValue01(p, 1);
    Param_SetValue02(p, 1);
    if (audioCodec == kAac)
        Param_SetAudioEncoder(p, "aac");

    const RN_MEDIA_COM::QVideoEncParam& video = info.m_videoParam;
    if (video.m_width != 0 && video.m_height != 0)
        Param_SetVideoSize(p, video.m_width, video.m_height);
    // A rate times 100 wins over a fraction: 2997 is handed over as 2997/100; with neither, no
    // rate is set.
    if (video.m_frameRateX100 != 0)
        Param_SetFrameRate(p, video.m_frameRateX100, 100);
    else if (video.m_frameRateNum != 0)
        Param_SetFrameRate(p, video.m_frameRateNum, video.m_frameRateDen);
    if (video.m_videoQuality != 0 && video.m_videoQuality != -1)
        Param_SetVideoQuality(p, video.m_videoQuality);
    else if (video.m_videoBitrate != 0)
        Param_SetVideoBitrate(p, video.m_videoBitrate);

    const RN_MEDIA_COM::QAudioEncParam& audio = info.m_audioParam;
    Param_SetChannels(p, audio.m_channels == 0 ? 2 : audio.m_channels);
    Param_SetSampleRate(p, audio.m_sampleRate == 0 ? 44100 : audio.m_sampleRate);
    if (audio.m_audioQuality != 0 && audio.m_audioQuality != -1)
        Param_SetAudioQuality(p, audio.m_audioQuality);
    else if (audio.m_audioBitrate != 0)
        Param_SetAudioBitrate(p, audio.m_audioBitrate);
    // Both 32 and 24 bits choose sample-format class 2, and 16 chooses 1; other values set none.
    // At 32 bits a kPcmS16 codec set above is replaced with kPcmS32.
    if (audio.m_bitsPerSample == 32) {
        Param_SetSampleFormat(p, 2);
        if (audioCodec == kPcmS16)
            Param_SetAudioCodec(p, kPcmS32);
    } else if (audio.m_bitsPerSample == 24) {
        Param_SetSampleFormat(p, 2);
    } else if (audio.m_bitsPerSample == 16) {
        Param_SetSampleFormat(p, 1);
    }

    const RN_MEDIA_COM::QAudioEffectSetting& effect = info.m_audioEffect;
    Param_SetVolume(p, effect.m_volume);
    // Both speed values get the effective speed, so a stored 0 is handed over as 100.
    ParamMain_SetValue08(p, effect.effectiveSpeed());
    ParamMain_SetAudioValue03(p, effect.effectiveSpeed());
    ParamMain_SetRate(p, effect.m_rate);
    ParamMain_SetAudioValue04(p, 1);

    const RN_MEDIA_COM::QCropSettings& crop = info.m_cropSettings;
    // Rotations of 90 or 270, and their negatives, are quarter turns. In crop mode 2 a quarter
    // turn swaps the crop size: 640 by 480 rotated 90 is set as 480 by 640.
    const bool quarterTurn = crop.m_rotation % 180 != 0;
    if (crop.m_cropMode == 2 && quarterTurn)
        Param_SetCropSize(p, crop.m_cropHeight, crop.m_cropWidth);
    else
        Param_SetCropSize(p, crop.m_cropWidth, crop.m_cropHeight);
    Param_SetRotation(p, crop.m_rotation);
    Param_SetFlip(p, crop.m_flip);
    const int pad = int(crop.m_padColor);
    const bool fit = crop.m_keepAspect != 0 && crop.m_fitMode == 1;
    // Fitting outside crop mode 2 overrides the crop size set above with the output video size,
    // swapped on a quarter turn. It also uses the output rect instead of the crop rect.
    if (fit && crop.m_cropMode != 2) {
        if (quarterTurn)
            Param_SetCropSize(p, video.m_height, video.m_width);
        else
            Param_SetCropSize(p, video.m_width, video.m_height);
        Param_SetAspectMode(p, 0, pad);
        setCropRect(p, crop.m_outputRect);
    } else if (fit) {
        Param_SetAspectMode(p, 0, pad);
        setCropRect(p, crop.m_cropRect);
    } else {
        // Without fitting, crop mode 2 forces aspect mode 0; otherwise the keep-aspect value is
        // handed over as the mode.
        Param_SetAspectMode(p, crop.m_cropMode == 2 ? 0 : crop.m_keepAspect, pad);
        setCropRect(p, crop.m_cropRect);
    }

    const RN_MEDIA_COM::QVideoEffectSettings& picture = info.m_videoEffect;
    Param_SetEffectValue01(p, picture.m_effectValue);
    Param_SetBrightness(p, picture.m_brightness);
    Param_SetSaturation(p, picture.m_saturation);
    Param_SetContrast(p, picture.m_contrast);
    Param_SetHue(p, picture.m_hue);

    const RN_MEDIA_COM::QSubtitleValueInfo& choice = info.m_subtitleValue;
    Param_SelectProgram(p, choice.m_programIndex);
    Param_SelectAudioStream(p, choice.m_audioStreamIndex);
    // Choices 1 to the stream count pick stream choice - 1 (0 hands over -1); one past the count
    // burns in; anything higher uses the subtitle file. Example with 3 streams: 2 selects stream
    // 1, 4 burns in and 5 uses the file.
    if (choice.m_subtitleChoice <= choice.m_subtitleStreamCount)
        ParamSubtitle_SelectStream(p, choice.m_subtitleChoice - 1);
    else if (choice.m_subtitleChoice == choice.m_subtitleStreamCount + 1)
        ParamSubtitle_SetBurnIn(p, 1);
    else
        ParamSubtitle_SetFile(p, choice.m_subtitleFile.constData());

    const RN_MEDIA_COM::QSubtitleSettings& style = info.m_subtitleSettings;
    ParamSubtitle_SetAlpha(p, style.m_alpha);
    ParamSubtitle_SetValue01(p, style.m_pairValue1, style.m_pairValue2);
    // The time value is multiplied by 1000, and the two scaled values are divided by 1000: 1500 is
    // handed over as 1.5.
    ParamSubtitle_SetValue02(p, qint64(style.m_timeValue) * 1000);
    ParamSubtitle_SetFontName(p, FontNameText::withoutVerticalMark(style.m_fontName).constData());
    ParamSubtitle_SetBold(p, style.m_bold);
    ParamSubtitle_SetItalic(p, style.m_italic);
    ParamSubtitle_SetUnderline(p, style.m_underline);
    ParamSubtitle_SetStrikeout(p, style.m_strikeout);
    ParamSubtitle_SetFontSize(p, style.m_fontSize);
    // The casts keep the int's bits, so -1 arrives as the largest uint32_t.
    ParamSubtitle_SetValue04(p, uint32_t(style.m_styleValue1));
    ParamSubtitle_SetValue05(p, style.m_styleValue2);
    ParamSubtitle_SetValue06(p, uint32_t(style.m_styleValue3));
    ParamSubtitle_SetValue08(p, style.m_scaledValue1 / 1000.0);
    ParamSubtitle_SetValue09(p, style.m_scaledValue2 / 1000.0);
    return true;
}

bool QBaseConvertController::setWatarmarkerConfig(void* param)
{
    if (!param || !m_converterInfo)
        return false;
    if (m_converterInfo->m_lossless)
        return true;
    auto* p = static_cast<CodecOutputParams>(param);
    // Counts are set before any layer is selected. Each item's settings then go to the layer
    // selected just before its refresh, since refreshMediaConfig only sets.
    ParamWatermark_SetCount(p, WatermakerCount());
    ParamAudioBg_SetCount(p, AudioBgCount());
    const int front = frontPresetWatermakerCount();
    const int frontAudio = frontPresetAudioBgCount();

    if (QImageSubMediaManager* images = m_converterInfo->imageWatarmarkManager()) {
        for (int i = 0; i < images->mediaCount(); ++i) {
            ParamWatermark_SelectIndex(p, front + i);
            images->refreshMediaConfig(p, images->findMedia(i));
        }
    }
    if (QTextSubMediaManager* texts = m_converterInfo->textWatarmarkManager()) {
        for (int i = 0; i < texts->mediaCount(); ++i) {
            // Text item i selects the same index as image item i, so both fill one output layer;
            // texts are applied after images.
            ParamWatermark_SelectIndex(p, front + i);
            texts->refreshMediaConfig(p, texts->findMedia(i));
        }
    }
    if (QAudioSubMediaManager* audio = m_converterInfo->audioBgManager()) {
        for (int i = 0; i < audio->mediaCount(); ++i) {
            ParamAudioBg_SelectIndex(p, frontAudio + i);
            audio->refreshMediaConfig(p, audio->findMedia(i));
        }
    }
    return true;
}

bool QBaseConvertController::setChapter(void* param)
{
    if (!param || !m_converterInfo)
        return false;
    const QBaseConverterInfo& info = *m_converterInfo;
    // With any program-fed track no chapters are added and the call reports false.
    if (info.m_videoTrack || info.m_audioTrack || info.m_extraTrack)
        return false;
    auto* p = static_cast<CodecOutputParams>(param);

    CodecInfo media = Info_Create(-1);
    // When no info object can be created, the job has no chapters and the call still succeeds.
    if (!media)
        return true;
    const QByteArray source = info.m_srcPath.toUtf8();
    int opened = 0;
    if (info.m_discSource) {
        opened = Info_OpenDVD(media, source.constData());
        // A disc's program is selected after opening it, from the job's subtitle choice record.
        Info_SelectProgram(media, info.m_subtitleValue.m_programIndex);
    } else {
        opened = Info_OpenFile(media, source.constData());
    }
    if (opened) {
        const int count = Info_GetChapterCount(media);
        // A stored speed of 0 plays at normal speed; it never divides.
        const quint64 speed = info.m_lossless ? 100 : quint64(info.m_audioEffect.effectiveSpeed());
        const quint64 t0 = quint64(info.m_trimTime.m_startTime);
        const bool hasEnd = info.m_trimTime.m_duration != 0;
        const quint64 t1 = t0 + quint64(info.m_trimTime.m_duration);
        for (int i = 0; i < count; ++i) {
            const quint64 start = quint64(Info_GetChapterStart(media, i));
            const quint64 length = quint64(Info_GetChapterDuration(media, i));
            const char* title = Info_GetChapterTitle(media, i);
            const QByteArray name = (title && *title) ? QByteArray(title)
                                                      : QByteArray("Chapter ") + QByteArray::number(i + 1);
            quint64 newStart = 0;
            quint64 newLength = 0;
            if (!clipChapter(start, length, t0, t1, hasEnd, newStart, newLength))
                continue;
            // Times are divided by speed / 100: at speed 200, a chapter starting at 3000 is added
            // at 1500. A lossless job always uses 100, which leaves times unscaled.
            Param_AddChapter(p, int64_t(newStart * 100 / speed), int64_t(newLength * 100 / speed),
                             name.constData());
        }
    }
    // Closed and freed whether or not opening worked.
    Info_Close(media);
    Info_Free(media);
    return true;
}

bool QBaseConvertController::setAudioTag()
{
    if (!m_converterInfo)
        return false;
    const QBaseConverterInfo& info = *m_converterInfo;
    const RN_MEDIA_COM::QAudioTagSetting& tags = info.m_tagSetting;

    IAudioTagFile* file = CreateAudioTagFile();
    if (!file) {
        MMLog("[CC] tags of %s not written: no tag file", info.m_destPath.toUtf8().constData());
        return false;
    }
    bool written = false;
    const std::optional<std::wstring> path = RnMacosInterface::ConvertCharToUtft32(info.m_destPath.toUtf8().constData());
    // Open and Write answer 0 on success; the tag file is released on every path once created.
    if (path && file->Open(path->c_str()) == 0) {
        // Existing tags are cleared, so the file ends with only the fields added below.
        file->Clear();
        // Twelve tag texts in the order they are added; m_date is not among them.
        const std::pair<TagFieldId, const QByteArray*> texts[] = {
            {TagFieldTitle, &tags.m_title},       {TagFieldArtist, &tags.m_artist},
            {TagFieldAlbum, &tags.m_album},       {TagFieldGenre, &tags.m_genre},
            {TagFieldYear, &tags.m_year},         {TagFieldTrack, &tags.m_track},
            {TagFieldComment, &tags.m_comment},   {TagFieldCopyright, &tags.m_copyright},
            {TagFieldAlbumArtist, &tags.m_albumArtist}, {TagFieldComposer, &tags.m_composer},
            {TagFieldGrouping, &tags.m_grouping}, {TagFieldDisc, &tags.m_disc},
        };
        // Kept until the write: the fields point into them.
        std::vector<std::wstring> converted;
        // Reserved up front: a reallocation would move the strings and leave earlier fields
        // pointing at freed characters.
        converted.reserve(std::size(texts));
        const QByteArray cover = tags.coverBytes();
        for (const auto& [id, text] : texts) {
            if (id == TagFieldAlbumArtist && !cover.isEmpty()) {
                TagField picture;
                picture.id = TagFieldPicture;
                picture.kind = 1;
                picture.size = cover.size();
                picture.data = cover.constData();
                file->Add(picture);
            }
            // Empty texts and texts the conversion rejects add no field.
            if (text->isEmpty())
                continue;
            std::optional<std::wstring> wide = RnMacosInterface::ConvertCharToUtft32(text->constData());
            if (!wide)
                continue;
            converted.push_back(std::move(*wide));
            TagField field;
            field.id = id;
            field.kind = 0;
            // Size is in bytes at four per wide character, not counting the terminator.
            field.size = int32_t(converted.back().size() * 4);
            field.data = converted.back().c_str();
            file->Add(field);
        }
        written = file->Write() == 0;
        file->Close();
    }
    ReleaseAudioTagFile(file);
    // A failed path conversion, open or write all end here as false with one log line.
    if (!written)
        MMLog("[CC] tags of %s not written", info.m_destPath.toUtf8().constData());
    return written;
}

// Accepts one-, two- and three-byte sequences only. "\xC3\xA9" passes, while a lead byte from 0xF0
// up, a stray continuation byte or a lead cut off by the terminator fails. Null is false, and an
// empty string is true.
bool QBaseConvertController::IsUTF8(const char* text)
{
    if (!text)
        return false;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        int continuation = 0;
        if (*s < 0x80)
            continuation = 0;
        else if ((*s & 0xE0) == 0xC0)
            continuation = 1;
        else if ((*s & 0xF0) == 0xE0)
            continuation = 2;
        else
            return false;
        ++s;
        for (int i = 0; i < continuation; ++i, ++s) {
            if ((*s & 0xC0) != 0x80)
                return false; // also the terminator
        }
    }
    return true;
}
