/*
 * Codrava: the recorder's codec library.
 *
 * A C interface of opaque handles over FFmpeg. Conventions every call keeps:
 * - A handle is a pointer-sized value; 0 means none or failure. A handle of the
 *   wrong kind, a released handle or a null handle is refused (0, or nothing done).
 * - Create calls return a handle or 0; other opens return 1 on success; start
 *   calls and state queries return exactly 1 for yes and 0 otherwise.
 * - Times and durations are signed 64-bit microseconds; text is UTF-8.
 * - Codec ids and pixel formats use the recorder's numbering (H.264 28, MPEG-4 13,
 *   MJPEG 8, MP3 86017, AAC 86018, BGRA 30, YUVA420P 35); ids of codecs the
 *   recorder never names come back as 0x7F000000 + the engine's own id.
 * - Every call that takes a handle keeps its own reference or copy (parameters
 *   are copied when a converter or merger opens; pushed frames are copied).
 * - Strings, extradata, pictures and tag values returned by a handle stay valid
 *   until that handle is released.
 * - Three kinds are read as memory: a sample block is a 44-byte WAV-style header
 *   followed by 16-bit values; a picture is a complete 32-bit bottom-up BMP file;
 *   a tag value is { const uint8_t* data; int32_t size; }.
 */
#ifndef CODRAVA_H
#define CODRAVA_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct CodecStreamHandle* CodecStream;
typedef struct CodecInfoHandle* CodecInfo;
typedef struct CodecPacketHandle* CodecPacket;
typedef struct CodecPictureHandle* CodecPicture;
typedef struct CodecPlayerHandle* CodecPlayer;
typedef struct CodecTrackHandle* CodecTrack;
typedef struct CodecFrameHandle* CodecFrame;
typedef struct CodecSampleBlockHandle* CodecSampleBlock;
typedef struct CodecOutputParamsHandle* CodecOutputParams;
typedef struct CodecConverterHandle* CodecConverter;
typedef struct CodecMergerHandle* CodecMerger;
typedef struct CodecRecognizerHandle* CodecRecognizer;
typedef struct CodecTagValueHandle* CodecTagValue;
typedef struct CodecDeviceListHandle* CodecDeviceList;
typedef struct CodecWatermarkObjectHandle* CodecWatermarkObject;
typedef struct CodecAudioBgObjectHandle* CodecAudioBgObject;
typedef struct CodecGeometryHandle* CodecGeometry;

/* Filter installer handed to the video-filter plug-in engine. */
typedef unsigned (*CodecFilterInstaller)(void* target, const char* name, void* buffer, int size);
/* Called on the library's own thread with a CodecFrame valid only during the call. */
typedef void (*CodecFrameCallback)(void* context, void* frame);

/* ---- Global and any handle ---- */
int Codec_Init(int flags, int options);
void Codec_SetWorkDirectory(const char* folder);
void Codec_SetGlobalParams(const int32_t* values, int count);
/* n >= 1 limits how many conversions run at once; 0 restores the library's own limit. */
void Codec_SetMaxConverters(int n);
/* 1: every blocking open and read returns at once, until 0 is set. */
void Codec_SetInterrupt(int on);

void* Object_Retain(void* object);
void Object_Release(void* object);
/* 1: the object's blocking work (open, read, conversion) returns early. */
void Object_Interrupt(void* object, int on);

/* ---- Byte streams ---- */
/* mode 0 reads an existing file, 1 creates or truncates one for writing. */
CodecStream Stream_OpenFile(const char* path, int mode);
/* Reads at the stream's own cursor and advances it: bytes read, 0 at the end, -1 on error. */
int64_t Stream_Read(CodecStream stream, void* buffer, int64_t count);
/* Writes at an absolute position (-1: the cursor): bytes written or -1. */
int64_t Stream_Write(CodecStream stream, const void* data, int64_t count, int64_t position);
int64_t Stream_Tell(CodecStream stream, int unused);
int64_t Stream_GetSize(CodecStream stream);
/* A window of the parent from offset; length 0 reaches to the parent's end. */
CodecStream Stream_CreateSub(CodecStream parent, int64_t offset, int64_t length);
/* copy 1 copies the bytes; 0 borrows them (the caller keeps them alive). */
CodecStream Stream_CreateMemory(const void* data, int64_t size, int copy);
/* Deciphers reads and enciphers writes with that key selector; 0 is plain. */
void Stream_SetKeySelector(CodecStream stream, uint32_t keySelector);
CodecStream Stream_Retain(CodecStream stream);
void Stream_Release(CodecStream stream);

/* ---- Media information ---- */
CodecInfo Info_Create(int features);
int Info_OpenFile(CodecInfo info, const char* path);
int Info_OpenStream(CodecInfo info, CodecStream stream);
int Info_OpenDVD(CodecInfo info, const char* path);
int Info_OpenDVDChecked(CodecInfo info, const char* path);
void Info_Close(CodecInfo info);
void Info_Free(CodecInfo info);

int Info_SelectProgram(CodecInfo info, int program);
int Info_GetProgramCount(CodecInfo info);
const char* Info_GetProgramName(CodecInfo info);
int Info_GetChapterCount(CodecInfo info);
int64_t Info_GetChapterStart(CodecInfo info, int index);
int64_t Info_GetChapterDuration(CodecInfo info, int index);
const char* Info_GetChapterTitle(CodecInfo info, int index);
const char* Info_GetFormatName(CodecInfo info);
/* Text for every key but "cover_image", which gives a CodecTagValue. */
const void* Info_GetMetadata(CodecInfo info, const char* key);

int Info_GetVideoStreamCount(CodecInfo info);
int Info_GetAudioStreamCount(CodecInfo info);
int Info_GetSubtitleStreamCount(CodecInfo info);
uint32_t Info_GetVideoCodecTag(CodecInfo info);
uint32_t Info_GetAudioCodecTag(CodecInfo info);
/* How long it plays: for sound alone what its decoders give, without the encoder delay and
   padding that its header declares. */
int64_t Info_GetDuration(CodecInfo info);
int Info_HasVideo(CodecInfo info);
int Info_HasAudio(CodecInfo info);
int Info_IsSeekable(CodecInfo info);
int Info_GetVideoCodecId(CodecInfo info);
int Info_GetStreamCodecId(CodecInfo info);
int64_t Info_GetValue01(CodecInfo info);
int64_t Info_GetValue02(CodecInfo info);
int Info_GetStreamValue01(CodecInfo info);
int Info_GetStreamValue02(CodecInfo info);
int Info_GetAudioValue01(CodecInfo info);
int Info_GetVideoWidth(CodecInfo info);
int Info_GetVideoHeight(CodecInfo info);
int Info_GetDisplayWidth(CodecInfo info);
int Info_GetDisplayHeight(CodecInfo info);
int Info_GetFrameRateNum(CodecInfo info);
int Info_GetFrameRateDen(CodecInfo info);
int Info_GetVideoBitrate(CodecInfo info);
int Info_GetAudioBitrate(CodecInfo info);
int Info_GetAudioChannels(CodecInfo info);
int Info_GetAudioSampleRate(CodecInfo info);
int Info_GetAudioBitDepth(CodecInfo info);
const uint8_t* Info_GetVideoExtradata(CodecInfo info);
int Info_GetVideoExtradataSize(CodecInfo info);

int Info_SelectAudioStream(CodecInfo info, int index);
/* ISO 639 code, or null when the stream declares none or "und". */
const char* Info_GetStreamLanguage(CodecInfo info);
const char* Info_GetStreamTitle(CodecInfo info);
const char* Info_GetStreamCodecName(CodecInfo info);
const uint8_t* Info_GetAudioExtradata(CodecInfo info);
int Info_GetAudioExtradataSize(CodecInfo info);

int Info_SelectSubtitleStream(CodecInfo info, int index);
/* ISO 639 code, or null when the item declares none or "und". */
const char* Info_GetSubtitleLanguage(CodecInfo info);
const char* Info_GetSubtitleTitle(CodecInfo info);
const char* Info_GetSubtitleCodecName(CodecInfo info);
uint32_t Info_GetSubtitleCodecTag(CodecInfo info);
const uint8_t* Info_GetSubtitleExtradata(CodecInfo info);
int Info_GetSubtitleExtradataSize(CodecInfo info);

int Info_GetRotation(CodecInfo info);
int Info_GetFlip(CodecInfo info);
void Info_SetRotation(CodecInfo info, int degrees);
void Info_SetFlip(CodecInfo info, int flip);

/* The picture at time, scaled to width x height (0 x 0: its own size), upright. */
CodecPicture Info_DecodePicture(CodecInfo info, int64_t time, int mode, int width, int height, int bitsPerPixel);
void Info_ReleasePicture(CodecInfo info, CodecPicture picture);
CodecPacket Info_ReadPacket(CodecInfo info);

/* Times are INT64_MIN when absent. */
int64_t Packet_GetPts(CodecPacket packet);
int64_t Packet_GetDts(CodecPacket packet);
uint32_t Packet_GetDuration(CodecPacket packet);
void Packet_Release(CodecPacket packet);

int Picture_GetWidth(CodecPicture picture);
int Picture_GetHeight(CodecPicture picture);
int Picture_GetDataOffset(CodecPicture picture);
int Picture_GetSize(CodecPicture picture);

const void* TagValue_GetData(CodecTagValue value);
int32_t TagValue_GetSize(CodecTagValue value);
CodecTagValue TagValue_Create(const void* data, int32_t size);
void TagValue_Free(CodecTagValue value);

/* ---- Output parameters ---- */
CodecOutputParams Param_Create(void);
void Param_Release(CodecOutputParams param);
/* -1: no stream of that kind; 0: the container's default. */
void Param_SetVideoCodec(CodecOutputParams param, int codecId);
void Param_SetAudioCodec(CodecOutputParams param, int codecId);
void Param_SetAudioEncoder(CodecOutputParams param, const char* encoderName);
void Param_SetVideoEncoderOption(CodecOutputParams param, int option);
void Param_SetVideoProfile(CodecOutputParams param, int profile);
void Param_SetValue01(CodecOutputParams param, int value);
void Param_SetValue02(CodecOutputParams param, int value);
void Param_SetValue03(CodecOutputParams param, int a, int b, int c, int d);
void Param_SetVideoSize(CodecOutputParams param, int width, int height);
void Param_SetFrameRate(CodecOutputParams param, int num, int den);
/* Quality 1..100 (higher is better) wins over the bit rate; 0 and -1 leave it unset. */
void Param_SetVideoQuality(CodecOutputParams param, int quality);
void Param_SetVideoBitrate(CodecOutputParams param, int bitsPerSecond);
void Param_SetChannels(CodecOutputParams param, int channels);
void Param_SetSampleRate(CodecOutputParams param, int rate);
void Param_SetAudioQuality(CodecOutputParams param, int quality);
void Param_SetAudioBitrate(CodecOutputParams param, int bitsPerSecond);
/* 1: 16-bit; 2: 24-bit; 3: 32-bit. */
void Param_SetSampleFormat(CodecOutputParams param, int sampleClass);
/* Percent; 100 leaves the sound unchanged. */
void Param_SetVolume(CodecOutputParams param, int percent);
void Param_SetEqualizer(CodecOutputParams param, const double* frequencies, const double* gains, unsigned count);
void Param_SetCropSize(CodecOutputParams param, int width, int height);
void Param_SetRotation(CodecOutputParams param, int degrees);
void Param_SetFlip(CodecOutputParams param, int mode);
void Param_SetAspectMode(CodecOutputParams param, int mode, int value);
void Param_SetCropRect(CodecOutputParams param, double left, double top, double width, double height);
void Param_SetEffectValue01(CodecOutputParams param, int value);
void Param_SetBrightness(CodecOutputParams param, int value);
void Param_SetSaturation(CodecOutputParams param, int value);
void Param_SetContrast(CodecOutputParams param, int value);
void Param_SetHue(CodecOutputParams param, int value);
void Param_SelectProgram(CodecOutputParams param, int index);
void Param_SelectAudioStream(CodecOutputParams param, int index);
void Param_SelectVideoStream(CodecOutputParams param, int index);
/* Streams a copying job takes: bit (index among its kind mod 64). */
void Param_SetAudioStreamMask(CodecOutputParams param, uint64_t mask);
void Param_SetSubtitleStreamMask(CodecOutputParams param, uint64_t mask);
void Param_SetVideoStreamMask(CodecOutputParams param, uint64_t mask);
void Param_SetStreamString01(CodecOutputParams param, const char* text);
void Param_SetStreamString02(CodecOutputParams param, const char* text);
void Param_AddChapter(CodecOutputParams param, int64_t start, int64_t length, const char* title);

void ParamMain_SetValue08(CodecOutputParams param, int speedPercent);
void ParamMain_SetAudioValue03(CodecOutputParams param, int speedPercent);
void ParamMain_SetRate(CodecOutputParams param, int percent);
void ParamMain_SetAudioValue04(CodecOutputParams param, int value);
void ParamMain_SetAudioValue02(CodecOutputParams param, int64_t value);
void ParamMain_SetDenoise(CodecOutputParams param, int on, int level);

/* -1: no embedded subtitle. */
void ParamSubtitle_SelectStream(CodecOutputParams param, int index);
void ParamSubtitle_SetBurnIn(CodecOutputParams param, int on);
void ParamSubtitle_SetFile(CodecOutputParams param, const char* path);
void ParamSubtitle_SetCodec(CodecOutputParams param, int codecId);
void ParamSubtitle_SetAlpha(CodecOutputParams param, int alpha);
void ParamSubtitle_SetFontName(CodecOutputParams param, const char* name);
void ParamSubtitle_SetFontSize(CodecOutputParams param, int size);
void ParamSubtitle_SetBold(CodecOutputParams param, int on);
void ParamSubtitle_SetItalic(CodecOutputParams param, int on);
void ParamSubtitle_SetUnderline(CodecOutputParams param, int on);
void ParamSubtitle_SetStrikeout(CodecOutputParams param, int on);
void ParamSubtitle_SetValue01(CodecOutputParams param, int a, int b);
void ParamSubtitle_SetValue02(CodecOutputParams param, int64_t value);
void ParamSubtitle_SetValue03(CodecOutputParams param, int value);
void ParamSubtitle_SetValue04(CodecOutputParams param, uint32_t argb);
void ParamSubtitle_SetValue05(CodecOutputParams param, int value);
void ParamSubtitle_SetValue06(CodecOutputParams param, uint32_t argb);
void ParamSubtitle_SetValue07(CodecOutputParams param, int on);
void ParamSubtitle_SetValue08(CodecOutputParams param, double value);
void ParamSubtitle_SetValue09(CodecOutputParams param, double value);
void ParamSubtitle_SetValue12(CodecOutputParams param, double value);
void ParamSubtitle_SetValue13(CodecOutputParams param, double value);

/* Picture, text and effect items drawn over the output; setters act on the item selected last. */
void ParamWatermark_SetCount(CodecOutputParams param, int count);
void ParamWatermark_SelectIndex(CodecOutputParams param, int index);
void ParamWatermark_SetSourceFile(CodecOutputParams param, const char* path);
void ParamWatermark_SetSourceStream(CodecOutputParams param, CodecStream stream);
void ParamWatermark_SetSourcePlayer(CodecOutputParams param, CodecPlayer player);
void ParamWatermark_SetSourceTrack(CodecOutputParams param, CodecTrack track);
void ParamWatermark_SetAlpha(CodecOutputParams param, int alpha);
void ParamWatermark_SetScale(CodecOutputParams param, int xPercent, int yPercent);
void ParamWatermark_SetMixMode(CodecOutputParams param, int mode);
void ParamWatermark_SetBilateral(CodecOutputParams param, int radius, int blur);
void ParamWatermark_SetBlurVariance(CodecOutputParams param, double value);
void ParamWatermark_SetSharpen(CodecOutputParams param, double value);
void ParamWatermark_SetValue01(CodecOutputParams param, int value);
void ParamWatermark_SetSaturation(CodecOutputParams param, int value);
void ParamWatermark_SetContrast(CodecOutputParams param, int value);
void ParamWatermark_SetHue(CodecOutputParams param, int value);
void ParamWatermark_SetBrightness(CodecOutputParams param, int value);
void ParamWatermark_SetColorBalance(CodecOutputParams param, int u, int v);
void ParamWatermark_SetLoop(CodecOutputParams param, int loop);
void ParamWatermark_SetAppend(CodecOutputParams param, int on);
void ParamWatermark_SetMirror(CodecOutputParams param, int on);
void ParamWatermark_SetAngle(CodecOutputParams param, int degrees);
void ParamWatermark_SetAlign(CodecOutputParams param, int code);
void ParamWatermark_SetMarginH(CodecOutputParams param, double margin);
void ParamWatermark_SetMarginV(CodecOutputParams param, double margin);
void ParamWatermark_SetPosition(CodecOutputParams param, double x, double y);
void ParamWatermark_SetSize(CodecOutputParams param, double width, double height);
void ParamWatermark_SetMaxSize(CodecOutputParams param, int width, int height);
void ParamWatermark_SetMaskMaxSize(CodecOutputParams param, int width, int height);
void ParamWatermark_SetMaskSmall(CodecOutputParams param, int on);
void ParamWatermark_SetCropRect(CodecOutputParams param, double left, double top, double width, double height);
void ParamWatermark_SetMaskStream(CodecOutputParams param, CodecStream stream);
void ParamWatermark_SetMaskFile(CodecOutputParams param, const char* path);
void ParamWatermark_SetEnable(CodecOutputParams param, int on);

void ParamText_SetText(CodecOutputParams param, const char* text);
void ParamText_SetAlpha(CodecOutputParams param, int alpha);
void ParamText_SetScale(CodecOutputParams param, int xPercent, int yPercent);
void ParamText_SetTopmost(CodecOutputParams param, int on);
void ParamText_SetAssType(CodecOutputParams param, int type);
void ParamText_SetFontName(CodecOutputParams param, const char* name);
void ParamText_SetFontFile(CodecOutputParams param, const char* path);
void ParamText_SetSize(CodecOutputParams param, int size);
void ParamText_SetBold(CodecOutputParams param, int on);
void ParamText_SetItalic(CodecOutputParams param, int on);
void ParamText_SetUnderline(CodecOutputParams param, int on);
void ParamText_SetStrikeout(CodecOutputParams param, int on);
void ParamText_SetAngle(CodecOutputParams param, int degrees);
void ParamText_SetColor(CodecOutputParams param, uint32_t argb);
void ParamText_SetShadowColor(CodecOutputParams param, uint32_t argb);
void ParamText_SetOutlineColor(CodecOutputParams param, uint32_t argb);
void ParamText_SetShadowOffset(CodecOutputParams param, double value);
void ParamText_SetOutlineSize(CodecOutputParams param, double value);
void ParamText_SetSpacingH(CodecOutputParams param, double value);
void ParamText_SetSpacingV(CodecOutputParams param, double value);
void ParamText_SetAlign(CodecOutputParams param, int code);
void ParamText_SetMarginH(CodecOutputParams param, double margin);
void ParamText_SetMarginV(CodecOutputParams param, double margin);
void ParamText_SetPosition(CodecOutputParams param, double x, double y);

void ParamEffect_SelectArea(CodecOutputParams param, int area);
unsigned ParamEffect_InstallFilterItem(void* target, const char* name, void* buffer, int size);

/* Background-audio items; setters act on the item selected last. */
void ParamAudioBg_SetCount(CodecOutputParams param, int count);
void ParamAudioBg_SelectIndex(CodecOutputParams param, int index);
void ParamAudioBg_SetSourceFile(CodecOutputParams param, const char* path);
void ParamAudioBg_SetSourceStream(CodecOutputParams param, CodecStream stream);
void ParamAudioBg_SetSourcePlayer(CodecOutputParams param, CodecPlayer player);
void ParamAudioBg_SetLoop(CodecOutputParams param, int loop);
void ParamAudioBg_SetEnable(CodecOutputParams param, int on);
void ParamAudioBg_SetValue01(CodecOutputParams param, int64_t a, int32_t b);
void ParamAudioBg_SetValue02(CodecOutputParams param, int volumePercent);
void ParamAudioBg_SetDenoise(CodecOutputParams param, int mode, int parameter);
void ParamAudioBg_SetVocal(CodecOutputParams param, int mode, int parameter);
void ParamAudioBg_SetTimeRange(CodecOutputParams param, int64_t start, int64_t duration);
void ParamAudioBg_SetRate(CodecOutputParams param, int percent);
void ParamAudioBg_SetVolume(CodecOutputParams param, int percent);

/* ---- Converters: one source to one output ---- */
CodecConverter Converter_Create(int features);
/* A converter that copies the streams without re-encoding them. Sound alone whose time range cuts
   into it is coded again in its own codec, rate and channels, and its depth (lossless) or bit rate
   (lossy), so that the range starts and ends at the sample with a header that declares what was
   written; a range that takes it whole keeps its packets. */
CodecConverter Converter_CreateSimple(int features);
/* muxer null: guessed from the output's suffix. "framedump": Matroska in which every video frame
   is a key frame (in the codec asked for, else H.264) and the sound is 16-bit PCM. */
int Converter_OpenFile(CodecConverter converter, const char* source, const char* output, const char* muxer, CodecOutputParams param);
int Converter_OpenStream(CodecConverter converter, CodecStream source, const char* output, const char* muxer, CodecOutputParams param);
int Converter_OpenDVD(CodecConverter converter, const char* discPath, const char* output, const char* muxer, CodecOutputParams param);
/* Encodes what is pushed into the tracks until each one's end frame. */
int Converter_OpenTracks(CodecConverter converter, CodecTrack video, CodecTrack audio, CodecTrack extra, const char* output, const char* muxer, CodecOutputParams param);
int Converter_OpenStreamToStream(CodecConverter converter, CodecStream source, CodecStream output, const char* muxer, CodecOutputParams param);
int Converter_OpenDVDToStream(CodecConverter converter, const char* discPath, CodecStream output, const char* muxer, CodecOutputParams param);
int Converter_OpenTracksToStream(CodecConverter converter, CodecTrack video, CodecTrack audio, CodecTrack extra, CodecStream output, const char* muxer, CodecOutputParams param);
/* Duration 0 reaches to the end; (0, 0) is the whole source. */
void Converter_SetTimeRange(CodecConverter converter, int64_t start, int64_t duration);
void* Converter_GetEffects(CodecConverter converter);
/* Starts the conversion, or continues it after Converter_Pause. */
int Converter_Start(CodecConverter converter);
int Converter_Pause(CodecConverter converter);
/* Returns when the output is closed. */
void Converter_Stop(CodecConverter converter);
int Converter_IsRunning(CodecConverter converter);
int Converter_IsPaused(CodecConverter converter);
/* 1 once the conversion has ended: completed, stopped (IsStopped 1) or failed (IsStopped 1). */
int Converter_IsFinished(CodecConverter converter);
int Converter_IsStopped(CodecConverter converter);
/* Position only grows; duration 0 is unknown. */
int64_t Converter_GetPosition(CodecConverter converter);
int64_t Converter_GetDuration(CodecConverter converter);
void Converter_Close(CodecConverter converter);
void Converter_Release(CodecConverter converter);
/* Why the converter's last open, start or run failed, as the system or the media engine words it
   ("No space left on device"); empty when nothing failed. At most size - 1 bytes and a zero go
   into buffer; returns the length of the whole text. */
int Converter_GetError(CodecConverter converter, char* buffer, int size);

/* ---- Mergers: several clips to one output ---- */
CodecMerger Merger_Create(int features);
/* A merger that copies the streams of clips with equal encodings; sound alone is coded again in
   its own codec as by Converter_CreateSimple, by one encoder for all clips, so that each clip
   ends at the sample and the next follows it without a gap. */
CodecMerger Merger_CreateLossless(int features);
int Merger_Open(CodecMerger merger, const char* output, const char* muxer, CodecOutputParams param);
int Merger_Start(CodecMerger merger);
int Merger_AddFile(CodecMerger merger, const char* source, int64_t start, int64_t duration, CodecOutputParams param);
int Merger_AddDVD(CodecMerger merger, const char* discPath, int64_t start, int64_t duration, CodecOutputParams param);
/* 1 when every clip added so far is written. */
int Merger_IsFinished(CodecMerger merger);
int Merger_IsStopped(CodecMerger merger);
int Merger_IsPaused(CodecMerger merger);
int Merger_IsRunning(CodecMerger merger);
/* Of the clip being added. */
int64_t Merger_GetPosition(CodecMerger merger);
int64_t Merger_GetDuration(CodecMerger merger);
int Merger_Pause(CodecMerger merger);
void Merger_Stop(CodecMerger merger);
/* Completes the output file. */
void Merger_Close(CodecMerger merger);
void Merger_Release(CodecMerger merger);
/* As Converter_GetError, for the open, a clip or the completion of the file; a completion that
   fails leaves the merger stopped. */
int Merger_GetError(CodecMerger merger, char* buffer, int size);

/* ---- Tracks fed by the system, frames and sample blocks ---- */
/* 1 video, 2 audio. */
CodecTrack Track_Create(int kind);
void Track_SetCodecTag(CodecTrack track, uint32_t tag);
void Track_SetVideoSize(CodecTrack track, int width, int height);
/* Audio: sample format 0 u8, 1 s16, 2 s32, 3 float, 4 double; video: pixel format. */
void Track_SetFormat(CodecTrack track, int format);
void Track_SetSampleRate(CodecTrack track, int rate);
void Track_SetChannels(CodecTrack track, int channels);
void Track_SetBitsPerSample(CodecTrack track, int bits);
void Track_SetChannelLayout(CodecTrack track, int64_t layout);
/* Queues a copy of the frame; a frame without data ends the track. */
int Track_PushFrame(CodecTrack track, CodecFrame frame);
void Track_Flush(CodecTrack track);
/* Bytes of samples and pixels queued and not yet taken. */
int64_t Track_GetQueueSize(CodecTrack track);
CodecTrack Track_Retain(CodecTrack track);
void Track_Release(CodecTrack track);

CodecFrame MediaFrame_Create(void);
void MediaFrame_SetTime(CodecFrame frame, int64_t time);
void MediaFrame_SetSize(CodecFrame frame, int width, int height);
void MediaFrame_SetPixelFormat(CodecFrame frame, int format);
void MediaFrame_SetColorSpace(CodecFrame frame, int space);
/* Stores the pointer only; Track_PushFrame copies. Plane 0 null ends a video track. */
void MediaFrame_SetPlane(CodecFrame frame, int plane, const void* data, int lineSize);
void MediaFrame_SetSampleFormat(CodecFrame frame, int format);
void MediaFrame_SetSampleRate(CodecFrame frame, int rate);
void MediaFrame_SetChannels(CodecFrame frame, int channels);
void MediaFrame_SetChannelLayout(CodecFrame frame, int64_t layout);
/* Interleaved samples; (null, 0) makes the end frame. Stores the pointer only. */
void MediaFrame_SetSamples(CodecFrame frame, const void* data, int sampleCount);
int64_t MediaFrame_GetTime(CodecFrame frame);
int64_t MediaFrame_GetDuration(CodecFrame frame);
int MediaFrame_GetSampleRate(CodecFrame frame);
int MediaFrame_GetSampleCount(CodecFrame frame);
/* 1 when no sample's magnitude exceeds threshold x full scale. */
int MediaFrame_IsSilent(CodecFrame frame, double threshold);
/* The frame as 16-bit values: mode 1 levels |s| of the mono mix, mode 0 offset-binary samples. */
CodecSampleBlock MediaFrame_GetPcmBlock(CodecFrame frame, int mode);
void MediaFrame_ReleaseSampleBlock(CodecFrame frame, CodecSampleBlock block);
void MediaFrame_Release(CodecFrame frame);

/* A video frame handed to a frame callback: pixel format 0 (planes 0-2) or 30 (plane 0). */
int MediaFrame_GetPixelFormat(CodecFrame frame);
int MediaFrame_GetWidth(CodecFrame frame);
int MediaFrame_GetHeight(CodecFrame frame);
int MediaFrame_GetLineSize(CodecFrame frame, int plane);
const uint8_t* MediaFrame_GetPlaneData(CodecFrame frame, int plane);
/* Up to maxCount 16-bit values per channel from sample first: mode 1 levels |s| of the mono
   mix, mode 0 offset-binary samples channel after channel; channels 1 is the mono mix, 2 the
   first two channels; volume in percent (100 unchanged). */
CodecSampleBlock MediaFrame_GetSampleBlock(CodecFrame frame, int mode, int channels, int volume, int first, int maxCount);

int SampleBlock_GetSize(CodecSampleBlock block);
int SampleBlock_GetDataOffset(CodecSampleBlock block);
int SampleBlock_GetCount(CodecSampleBlock block);
int SampleBlock_GetRate(CodecSampleBlock block);

/* ---- Recognizer: no recognition service exists here; it completes and finds nothing ---- */
CodecRecognizer Recognizer_Create(int features);
int Recognizer_OpenTrack(CodecRecognizer recognizer, int unused, CodecTrack track, int options);
int Recognizer_OpenFile(CodecRecognizer recognizer, const char* path);
int Recognizer_Start(CodecRecognizer recognizer);
int Recognizer_IsCompleted(CodecRecognizer recognizer);
/* Text for every key but "cover_image", which gives a CodecTagValue; null when unknown. */
const void* Recognizer_GetTag(CodecRecognizer recognizer, const char* key);
void Recognizer_Stop(CodecRecognizer recognizer);
void Recognizer_Reset(CodecRecognizer recognizer);
void Recognizer_Release(CodecRecognizer recognizer);

/* ---- Players ---- */
/* features 2: a decode-only player whose audio frames are read with Player_ReadFrame;
   -1 (or any other value): a view player that plays in real time with sound. */
CodecPlayer Player_Create(int features);
/* width x height: size of the frames handed to the frame callback (0 x 0: the media's own);
   decodeOnly 1 for decode-only players. The player keeps its own reference to the stream. */
int Player_OpenStream(CodecPlayer player, CodecStream stream, int width, int height, int unused, int decodeOnly);
void Player_Close(CodecPlayer player);
void Player_SetDecodeMode(CodecPlayer player, int mode, int value);
/* Decode-only: the next decoded audio frame (time, duration, rate, samples), null at the end;
   the caller releases it with MediaFrame_Release. */
CodecFrame Player_ReadFrame(CodecPlayer player);
void Player_Play(CodecPlayer player);
int Player_Pause(CodecPlayer player);
/* Stops and rewinds to the start. */
void Player_Stop(CodecPlayer player);
/* A decode-only player reads on from the packet at or before the time. */
int Player_Seek(CodecPlayer player, int64_t time);
/* 0 before the first frame; the end time once the end is reached. */
int64_t Player_GetTime(CodecPlayer player);
int64_t Player_GetDuration(CodecPlayer player);
/* Nonzero once everything was played, until Player_Stop or Player_Seek. */
int Player_IsEnd(CodecPlayer player);
int Player_IsPlaying(CodecPlayer player);
/* A cover picture is not video. */
int Player_HasVideo(CodecPlayer player);
int Player_HasAudio(CodecPlayer player);
int Player_GetVideoWidth(CodecPlayer player);
int Player_GetVideoHeight(CodecPlayer player);
/* 0 when the display size is that of the coded picture or unknown. */
int Player_GetDisplayWidth(CodecPlayer player);
int Player_GetDisplayHeight(CodecPlayer player);
/* Gain in percent: 100 unchanged, up to 200, samples clipped at full scale. */
void Player_SetVolume(CodecPlayer player, int percent);
/* Between 1 and 0, parameter changes wait and take effect together. */
void Player_LockParams(CodecPlayer player, int on);
/* 0 and 100 are normal speed (answer 1); other speeds are not played (answer 0). */
int Player_SetSpeed(CodecPlayer player, int speed);
void Player_SetTiming(CodecPlayer player, int64_t tick);
/* Frames come in pixel format 0 (planar YUV 4:2:0) on the library's thread. */
void Player_SetFrameCallback(CodecPlayer player, CodecFrameCallback callback, void* context);
void Player_SetOriginalFrameCallback(CodecPlayer player, CodecFrameCallback callback, void* context);
/* Hands the current frame to the callbacks again. */
void Player_RefreshFrame(CodecPlayer player);
/* +1 or -1 frame, pausing first. */
int Player_StepFrame(CodecPlayer player, int direction);
/* Until Player_EndAsyncSeek seeks may stop at a key frame; the end seeks exactly. */
void Player_BeginAsyncSeek(CodecPlayer player, int64_t coarseness);
void Player_EndAsyncSeek(CodecPlayer player);
/* Mode 1: levels |s| of the mono mix of the sound just heard; null while nothing plays. */
CodecSampleBlock Player_GetAudioBlock(CodecPlayer player, int mode);
void Player_ReleaseAudioBlock(CodecPlayer player, CodecSampleBlock block);
/* The current picture as the view shows it (main settings, subtitles, a composition's layers)
   at width x height (0 x 0: its own size): mode 0 a PNG file of Picture_GetSize bytes, 288 a
   bottom-up 32-bit bitmap. Null without a current picture. */
CodecPicture Player_GrabImage(CodecPlayer player, int width, int height, int mode);
void Player_FreeImage(CodecPlayer player, CodecPicture picture);
int Player_SelectProgram(CodecPlayer player, int program);
/* An index that names no audio stream keeps the one playing. */
void Player_SelectAudioStream(CodecPlayer player, int index);

/* ---- Audio devices ---- */
/* kind 2: output devices. */
CodecDeviceList DeviceList_Create(int kind);
void DeviceList_Refresh(CodecDeviceList list, int now);
int DeviceList_GetCount(CodecDeviceList list);
const char* DeviceList_GetName(CodecDeviceList list, int index);
void DeviceList_Release(CodecDeviceList list);

/* ---- Player layers ----
 * The parts of a player's composition: its main picture and sound, watermark layers
 * (picture, text, effect area), background-audio layers and subtitles. A setter acts
 * on the layer selected last; a change of the composition is bracketed by
 * Player_BeginUpdate and Player_EndUpdate. Sizes and positions are fractions of the
 * frame. */
void Player_BeginUpdate(CodecPlayer player);
void Player_EndUpdate(CodecPlayer player);

/* A vertical flip is sent as a horizontal flip and a half turn more. */
void PlayerMain_SetFlip(CodecPlayer player, int flip);
void PlayerMain_SetRotation(CodecPlayer player, int degrees);
void PlayerMain_SetCropRect(CodecPlayer player, double left, double top, double width, double height);
void PlayerMain_SetCropSize(CodecPlayer player, int width, int height);
/* (0, 0) fills the frame, (0, -1) stretches to it, (1, value) keeps an aspect. */
void PlayerMain_SetAspectMode(CodecPlayer player, int mode, int value);
void PlayerMain_SetSaturation(CodecPlayer player, int value);
void PlayerMain_SetContrast(CodecPlayer player, int value);
void PlayerMain_SetHue(CodecPlayer player, int degrees);
/* A luma offset from -255 to 255. */
void PlayerMain_SetBrightness(CodecPlayer player, int offset);
void PlayerMain_SetDenoise(CodecPlayer player, int on, int level);
void PlayerMain_SetAudioValue02(CodecPlayer player, int64_t value);
/* Audio rate percent. */
void PlayerMain_SetRate(CodecPlayer player, int percent);

void PlayerWatermark_SetCount(CodecPlayer player, int count);
void PlayerWatermark_SelectIndex(CodecPlayer player, int index);
CodecWatermarkObject PlayerWatermark_Get(CodecPlayer player, int index);
/* A null source clears the layer. */
void PlayerWatermark_SetSourceFile(CodecPlayer player, const char* path);
void PlayerWatermark_SetSourceStream(CodecPlayer player, CodecStream stream);
void PlayerWatermark_SetSourceTrack(CodecPlayer player, CodecTrack track);
void PlayerWatermark_SetReverseSource(CodecPlayer player, CodecStream stream, int reverse, int options);
void PlayerWatermark_SetPosition(CodecPlayer player, double x, double y);
void PlayerWatermark_SetSize(CodecPlayer player, double width, double height);
/* The picture's crop, or after PlayerEffect_SetMode(1) the effect area's rectangle. */
void PlayerWatermark_SetCropRect(CodecPlayer player, double left, double top, double width, double height);
void PlayerWatermark_SetMixMode(CodecPlayer player, int mode);
void PlayerWatermark_SetLoop(CodecPlayer player, int loop);
/* 0 .. 255. */
void PlayerWatermark_SetAlpha(CodecPlayer player, int alpha);
void PlayerWatermark_SetAppend(CodecPlayer player, int on);
void PlayerWatermark_SetSaturation(CodecPlayer player, int value);
void PlayerWatermark_SetContrast(CodecPlayer player, int value);
void PlayerWatermark_SetHue(CodecPlayer player, int degrees);
void PlayerWatermark_SetBrightness(CodecPlayer player, int offset);
void PlayerWatermark_SetColorBalance(CodecPlayer player, int u, int v);
/* The selected layer's picture size as fractions of the frame, fitted into it. */
void PlayerWatermark_GetDefaultSize(CodecPlayer player, int maxWidth, int maxHeight, double* width, double* height);
void PlayerWatermark_SetTimeRange(CodecPlayer player, int64_t start, int64_t duration);

/* The text of the selected watermark layer. */
void PlayerText_SetText(CodecPlayer player, const char* text);
void PlayerText_SetAlpha(CodecPlayer player, int alpha);
void PlayerText_SetFontName(CodecPlayer player, const char* name);
void PlayerText_SetPosition(CodecPlayer player, double x, double y);
void PlayerText_SetAngle(CodecPlayer player, int degrees);
void PlayerText_SetScale(CodecPlayer player, int xPercent, int yPercent);
void PlayerText_SetColor(CodecPlayer player, uint32_t argb);
void PlayerText_SetSize(CodecPlayer player, int size);
void PlayerText_SetBold(CodecPlayer player, int on);
void PlayerText_SetItalic(CodecPlayer player, int on);
void PlayerText_SetUnderline(CodecPlayer player, int on);
void PlayerText_SetStrikeout(CodecPlayer player, int on);
void PlayerText_SetOutlineColor(CodecPlayer player, uint32_t argb);
void PlayerText_SetOutlineSize(CodecPlayer player, double size);
/* 1 when the laid-out text box's corners (0 top left, 1 top right, 2 bottom left,
 * 3 bottom right) are written into xs[4] and ys[4] as fractions of the frame. */
int PlayerText_GetRect(CodecPlayer player, double* xs, double* ys);

/* Layer 0 carries no background item. */
void PlayerAudioBg_SetCount(CodecPlayer player, int count);
CodecAudioBgObject PlayerAudioBg_Get(CodecPlayer player, int index);
void PlayerAudioBg_Select(CodecPlayer player, CodecAudioBgObject layer);
void PlayerAudioBg_SelectIndex(CodecPlayer player, int index);
/* Places the layer after another one; after null takes it out of the mix. */
void PlayerAudioBg_LinkAfter(CodecPlayer player, CodecAudioBgObject layer, CodecAudioBgObject after);
void PlayerAudioBg_SetSourceFile(CodecPlayer player, const char* path);
void PlayerAudioBg_SetSourceStream(CodecPlayer player, CodecStream stream);
void PlayerAudioBg_SetReverseSource(CodecPlayer player, CodecStream stream, int reverse, int options);
void PlayerAudioBg_SetEnable(CodecPlayer player, int on);
void PlayerAudioBg_SetLoop(CodecPlayer player, int loop);
/* Duration 0 reaches to the end. */
void PlayerAudioBg_SetTimeRange(CodecPlayer player, int64_t start, int64_t duration);
void PlayerAudioBg_SetValue02(CodecPlayer player, int value);
void PlayerAudioBg_SetDenoise(CodecPlayer player, int on, int level);
void PlayerAudioBg_SetRate(CodecPlayer player, int percent);
void PlayerAudioBg_SetVolume(CodecPlayer player, int percent);

/* 3: the colour area of the selected watermark layer. */
void PlayerEffect_SelectArea(CodecPlayer player, int area);
void PlayerEffect_SetMode(CodecPlayer player, int mode);
/* Installer handed to the video-filter plug-in engine; a null name removes the filter. */
unsigned PlayerEffect_InstallFilter(void* target, const char* name, void* buffer, int size);
/* Mosaic strength of area 2; the magnifier's source offset and its scale in percent
   ((0, 0) and (100, 100): none). */
void PlayerEffect_SetMosaic(CodecPlayer player, double strength);
void PlayerEffect_SetOverlayOffset(CodecPlayer player, double x, double y);
void PlayerEffect_SetOverlayScale(CodecPlayer player, int xPercent, int yPercent);

/* -1: no embedded subtitle. */
void PlayerSubtitle_SelectStream(CodecPlayer player, int index);
void PlayerSubtitle_SetExternal(CodecPlayer player, int on);
void PlayerSubtitle_SetFile(CodecPlayer player, const char* path);
void PlayerSubtitle_SetAlpha(CodecPlayer player, int alpha);
void PlayerSubtitle_SetFontName(CodecPlayer player, const char* name);
void PlayerSubtitle_SetFontSize(CodecPlayer player, int size);
void PlayerSubtitle_SetBold(CodecPlayer player, int on);
void PlayerSubtitle_SetItalic(CodecPlayer player, int on);
void PlayerSubtitle_SetUnderline(CodecPlayer player, int on);
void PlayerSubtitle_SetStrikeout(CodecPlayer player, int on);
void PlayerSubtitle_SetValue02(CodecPlayer player, int64_t value);
void PlayerSubtitle_SetValue03(CodecPlayer player, int value);
void PlayerSubtitle_SetValue04(CodecPlayer player, uint32_t argb);
void PlayerSubtitle_SetValue06(CodecPlayer player, uint32_t argb);
void PlayerSubtitle_SetValue07(CodecPlayer player, int on);
void PlayerSubtitle_SetValue09(CodecPlayer player, double value);
void PlayerSubtitle_SetValue12(CodecPlayer player, double value);
void PlayerSubtitle_SetValue13(CodecPlayer player, double value);

/* ---- Geometry: a rectangle of fractions over an open size, in whole pixels ---- */
CodecGeometry Geometry_Create(int openWidth, int openHeight, double x, double y, double width, double height);
/* Left edge, top edge, width and height in pixels. */
int Geometry_GetValue01(CodecGeometry geometry);
int Geometry_Map01(CodecGeometry geometry);
int Geometry_Map02(CodecGeometry geometry);
int Geometry_Map03(CodecGeometry geometry);
/* Ends the object's use. */
void Geometry_SetValue01(CodecGeometry geometry);

/* ---- Block layer settings ----
 * What a timeline block's settings push into its composition layers. Each setter acts on
 * the layer selected last (as the other layer setters do) and only stores its values
 * until the composition draws them. Arrays are copied at the call. */
void Player_SetValue01(CodecPlayer player, int value);
/* Option 1: the pixel format of the frames a media-source player hands a layer (-1: its own). */
void Player_SetOption(CodecPlayer player, int option, int value);
/* A media-source player (Player_Create(65)) over a stream, as the source of a layer. */
int Player_OpenSourceStream(CodecPlayer player, CodecStream stream);
void Player_SelectVideoStream(CodecPlayer player, int index);

void PlayerMain_SetValue01(CodecPlayer player, int value);
void PlayerMain_SetValue02(CodecPlayer player, int value);
void PlayerMain_SetValue03(CodecPlayer player, const char* text);
void PlayerMain_SetValue04(CodecPlayer player, int first, int second);
void PlayerMain_SetValue05(CodecPlayer player, double value);
void PlayerMain_SetValue06(CodecPlayer player, double value);
void PlayerMain_SetValue07(CodecPlayer player, int first, int second);
void PlayerMain_SetValue08(CodecPlayer player, int value);
/* Slot 0 or 1: which crop rectangle the next PlayerMain_SetCropRect sets. */
void PlayerMain_SelectCropSlot(CodecPlayer player, int slot);
void PlayerMain_SetVocal(CodecPlayer player, int mode, int parameter);
/* count bands: frequencies in Hz and gains in dB. */
void PlayerMain_SetEqualizer(CodecPlayer player, const double* hz, const double* db, int count);
void PlayerMain_SetAudioValue01(CodecPlayer player, const char* text);
void PlayerMain_SetAudioValue03(CodecPlayer player, int value);
void PlayerMain_SetAudioValue04(CodecPlayer player, int value);
void PlayerMain_SetAudioValue05(CodecPlayer player, int64_t first, int32_t second);

void PlayerWatermark_SetSourcePlayer(CodecPlayer player, CodecPlayer source);
/* 1 hides the layer, 0 shows it. */
void PlayerWatermark_SetVisible(CodecPlayer player, int hidden);
/* The window of the composition that the layer's text timing refers to. */
void PlayerWatermark_SetSourceRange(CodecPlayer player, int64_t start, int64_t duration);
void PlayerWatermark_SetScale(CodecPlayer player, int xPercent, int yPercent);
void PlayerWatermark_SetBilateral(CodecPlayer player, double radius, double blur);
void PlayerWatermark_SetBlurVariance(CodecPlayer player, double variance);
void PlayerWatermark_SetSharpen(CodecPlayer player, double sharpen);
void PlayerWatermark_SetMirror(CodecPlayer player, int on);
void PlayerWatermark_SetAngle(CodecPlayer player, int degrees);
/* Alignment code 16 x row + column (row 0 bottom, 1 top, 2 middle; column 0 centre, 1 left, 2 right). */
void PlayerWatermark_SetAlign(CodecPlayer player, int code);
void PlayerWatermark_SetMarginH(CodecPlayer player, double margin);
void PlayerWatermark_SetMarginV(CodecPlayer player, double margin);
void PlayerWatermark_SetMaxSize(CodecPlayer player, int width, int height);
void PlayerWatermark_SetMaskMaxSize(CodecPlayer player, int width, int height);
void PlayerWatermark_SetMaskSmall(CodecPlayer player, int on);
/* mode 0 off, 1 automatic, 2 by colour, 3 automatic by alpha, 4 by alpha. */
void PlayerWatermark_SetColorKey(CodecPlayer player, int mode, uint32_t argb, int threshold, int alphaRange);
void PlayerWatermark_SetMaskStream(CodecPlayer player, CodecStream stream);
void PlayerWatermark_SetMaskFile(CodecPlayer player, const char* path);
void PlayerWatermark_SetPadding(CodecPlayer player, int on, uint32_t argb);
void PlayerWatermark_SetAspectRatio(CodecPlayer player, int x, int y);

void PlayerText_SetTopmost(CodecPlayer player, int on);
/* 1: the text is ASS override text; 2 + alignment code: plain text anchored by that code. */
void PlayerText_SetAssType(CodecPlayer player, int type);
void PlayerText_SetFontFile(CodecPlayer player, const char* path);
void PlayerText_SetShadowColor(CodecPlayer player, uint32_t argb);
void PlayerText_SetShadowOffset(CodecPlayer player, double offset);
void PlayerText_SetShadowDirection(CodecPlayer player, int degrees);
void PlayerText_SetOutlineBlur(CodecPlayer player, int blur);
void PlayerText_SetShadowBlur(CodecPlayer player, int blur);
void PlayerText_SetSpacingH(CodecPlayer player, double spacing);
void PlayerText_SetSpacingV(CodecPlayer player, double spacing);
void PlayerText_SetAlign(CodecPlayer player, int code);
void PlayerText_SetMarginH(CodecPlayer player, double margin);
void PlayerText_SetMarginV(CodecPlayer player, double margin);
/* The text's own time origin on the composition. */
void PlayerText_SetValue01(CodecPlayer player, int value, int64_t origin);

void PlayerAudioBg_SetSourcePlayer(CodecPlayer player, CodecPlayer source);
void PlayerAudioBg_SetVocal(CodecPlayer player, int mode, int parameter);
void PlayerAudioBg_SetValue01(CodecPlayer player, int64_t first, int32_t second);
void PlayerAudioBg_SetEqualizer(CodecPlayer player, const double* hz, const double* db, int count);
/* Mode 1: the volume follows the points of PlayerAudioBg_SetVolumePoints. */
void PlayerAudioBg_SetVolumeMode(CodecPlayer player, int mode);
/* count points: times in microseconds from the layer's start, volumes in percent. */
void PlayerAudioBg_SetVolumePoints(CodecPlayer player, const int64_t* times, const int32_t* volumes, int count);

void PlayerSubtitle_SetValue01(CodecPlayer player, int first, int second);
void PlayerSubtitle_SetValue05(CodecPlayer player, uint32_t argb);
void PlayerSubtitle_SetValue08(CodecPlayer player, double value);
void PlayerSubtitle_SetValue10(CodecPlayer player, double value);
void PlayerSubtitle_SetValue11(CodecPlayer player, double value);
void PlayerSubtitle_SetValue14(CodecPlayer player, double value);
void PlayerSubtitle_SetFontFile(CodecPlayer player, const char* path);
void PlayerSubtitle_SetAngle(CodecPlayer player, int degrees);
void PlayerSubtitle_SetShadowDirection(CodecPlayer player, int degrees);
void PlayerSubtitle_SetOutlineBlur(CodecPlayer player, int blur);
void PlayerSubtitle_SetShadowBlur(CodecPlayer player, int blur);
/* ---- Compositions ----
 * A composition player (Player_Create(-10241) or (-1), then Player_OpenTracks) or a
 * converter (Converter_OpenTracks with a video track) draws a canvas the system feeds
 * through a video track (each picture held until the next one's time) with the picture
 * layers over it in chain order, and mixes the sound layers over the canvas sound. */
typedef struct CodecColorHandle* CodecColor;
/* Asks the system for the tracks' frames from a time (open, seek, rewind); answers 2. */
typedef int (*CodecTrackSeekCallback)(void* context, int64_t time);
/* Per composed picture and visible layer, before the layer is drawn, on the composition's
   render thread: 1 uses the LayerFrame_ values written during the call, 0 the layer's own. */
typedef int (*CodecLayerFrameCallback)(void* context, void* layerState, int index, void* frame);

void Track_Enable(CodecTrack track, int on);
/* Stored; a composition ends at its canvas's last picture. */
void Track_SetDuration(CodecTrack track, int64_t duration);
void Track_SetSeekCallback(CodecTrack track, CodecTrackSeekCallback callback, void* context);
void Track_EnableCallback(CodecTrack track, int on);

/* A colour in the canvas's YUV: space 5 BT.601, 1 BT.709, limited range; never released. */
CodecColor Color_FromRgba(uint32_t argb, int colorSpace, int unused);
int Color_GetY(CodecColor color);
int Color_GetU(CodecColor color);
int Color_GetV(CodecColor color);

int Player_OpenTracks(CodecPlayer player, CodecTrack video, CodecTrack audio, int a, int b, int c, int d, int e);
int Player_OpenFile(CodecPlayer player, const char* path, int width, int height, int a, int b);
/* Opens a disc (DVD, Blu-ray, audio CD) by its path. This build reads no discs: always 0. */
int Player_OpenFileSized(CodecPlayer player, const char* path, int width, int height, int a, int b);
/* Set-up values of a preview player; accepted, and steering nothing in this build. */
void Player_InitDefaults(CodecPlayer player, int a, int b, int c, int d);
void Player_SetFrameRate(CodecPlayer player, int num, int den);
void Player_SetValue02(CodecPlayer player, int value);
void Player_SetValue03(CodecPlayer player, int value);
void Player_SetValue04(CodecPlayer player, int value);
void Player_SetLayerFrameCallback(CodecPlayer player, CodecLayerFrameCallback callback, void* context);
/* Inside the layer-frame callback: the user data of the layer being drawn. */
void* Player_GetLayerUserData(void* layerState);
void Converter_SetLayerFrameCallback(CodecConverter converter, CodecLayerFrameCallback callback, void* context);

void PlayerWatermark_Select(CodecPlayer player, CodecWatermarkObject layer);
/* Chain order is drawing order, earlier further back; after null takes the layer out. */
void PlayerWatermark_LinkAfter(CodecPlayer player, CodecWatermarkObject layer, CodecWatermarkObject after);
/* A block's layer goes right after the reference and the blocks placed there before it. */
void PlayerWatermark_LinkBlock(CodecPlayer player, CodecWatermarkObject layer, CodecWatermarkObject reference);
void PlayerAudioBg_LinkBlock(CodecPlayer player, CodecAudioBgObject layer, CodecAudioBgObject reference);
/* Handed back by Player_GetLayerUserData while the layer is drawn. */
void PlayerWatermark_SetUserData(CodecPlayer player, void* data);
/* The source starts at start; with a length it plays that long, then loops the whole of
   start + length from 0. */
void PlayerWatermark_SetSplitTime(CodecPlayer player, int64_t start, int64_t length);
void PlayerAudioBg_SetSplitTime(CodecPlayer player, int64_t start, int64_t length);
/* Sections from starts[i] (on the layer's time) at speeds[i] / unit (0 holds the picture);
   count 0 plays at normal speed. */
void PlayerWatermark_SetSpeedCurve(CodecPlayer player, const int64_t* starts, const int32_t* speeds, int unit, int count);
void PlayerAudioBg_SetSpeedCurve(CodecPlayer player, const int64_t* starts, const int32_t* scales, const int32_t* speeds, int unit, int count);
/* 1 hides the layer, 0 shows it. */
void PlayerWatermark_SetEnabled(CodecPlayer player, int hidden);
void PlayerWatermark_SetTransition(CodecPlayer player, int64_t head, int64_t tail);
/* The layers' keyframes and motions changed; the layer-frame callback reads them per picture. */
void Player_RefreshKeyframes(CodecPlayer player);
void PlayerAudioBg_SetMute(CodecPlayer player, int on);
/* The selected item takes every setting of a composition layer. */
void ParamWatermark_CopyFromLayer(CodecOutputParams param, CodecWatermarkObject layer);
void ParamAudioBg_CopyFromLayer(CodecOutputParams param, CodecAudioBgObject layer);
/* The item twins of PlayerWatermark_SetColorKey, SetPadding and SetAspectRatio. */
void ParamWatermark_SetColorKey(CodecOutputParams param, int mode, uint32_t argb, int threshold, int alphaRange);
void ParamWatermark_SetPadding(CodecOutputParams param, int on, uint32_t argb);
void ParamWatermark_SetAspectRatio(CodecOutputParams param, int x, int y);
/* Mode 1: the item's volume follows count points (times from its start, volumes in percent). */
void ParamAudioBg_SetVolumeMode(CodecOutputParams param, int mode);
void ParamAudioBg_SetVolumePoints(CodecOutputParams param, const int64_t* times, const int32_t* volumes, int count);
/* Output record values the export sends with the main file and its items. */
void Param_SetChannelLayout(CodecOutputParams param, int64_t layout);
void Param_SetAudioValue01(CodecOutputParams param, int value);
/* The next Param_SetCropRect fills slot 0 or 1. */
void Param_SelectCropSlot(CodecOutputParams param, int slot);
void Param_SetStreamValue01(CodecOutputParams param, const char* text);
void Param_SetStreamValue02(CodecOutputParams param, const char* text);
void Param_SetStreamValue03(CodecOutputParams param, const char* text);
void Param_SetStreamValue04(CodecOutputParams param, const char* text);
void Param_SetKeyValue01(CodecOutputParams param, const char* key, const char* value);
/* An output tag as text; an empty text removes the key. */
void Param_SetMetadata(CodecOutputParams param, const char* key, const char* value);
/* The output twins of the PlayerMain_, PlayerSubtitle_, PlayerText_ and PlayerEffect_ setters. */
void ParamMain_SetValue01(CodecOutputParams param, int value);
void ParamMain_SetValue02(CodecOutputParams param, int value);
void ParamMain_SetValue03(CodecOutputParams param, const char* text);
void ParamMain_SetValue04(CodecOutputParams param, int first, int second);
void ParamMain_SetValue05(CodecOutputParams param, double value);
void ParamMain_SetValue06(CodecOutputParams param, double value);
void ParamMain_SetValue07(CodecOutputParams param, int first, int second);
void ParamMain_SetAudioValue01(CodecOutputParams param, const char* text);
void ParamMain_SetAudioValue05(CodecOutputParams param, int64_t first, int32_t second);
void ParamMain_SetVocal(CodecOutputParams param, int mode, int parameter);
void ParamSubtitle_SetFontFile(CodecOutputParams param, const char* path);
void ParamSubtitle_SetAngle(CodecOutputParams param, int degrees);
void ParamSubtitle_SetValue10(CodecOutputParams param, double value);
void ParamSubtitle_SetValue11(CodecOutputParams param, double value);
void ParamSubtitle_SetValue14(CodecOutputParams param, double value);
void ParamText_SetShadowDirection(CodecOutputParams param, int degrees);
void ParamText_SetOutlineBlur(CodecOutputParams param, int blur);
void ParamText_SetShadowBlur(CodecOutputParams param, int blur);
void ParamEffect_SetMosaic(CodecOutputParams param, double strength);
void ParamEffect_SetOverlayOffset(CodecOutputParams param, double x, double y);
void ParamEffect_SetOverlayScale(CodecOutputParams param, int xPercent, int yPercent);
unsigned ParamEffect_InstallFilter(void* target, const char* name, void* buffer, int size);
/* A reversed copy of the stream as the selected item's source. */
void ParamWatermark_SetReverseSource(CodecOutputParams param, CodecStream stream, int reverse, int options);
void ParamAudioBg_SetReverseSource(CodecOutputParams param, CodecStream stream, int reverse, int options);

/* Inside the layer-frame callback, for this picture only: alpha 0..255, left-top corner (as
   PlayerWatermark_SetPosition) and full size in fractions of the frame (sizes at least
   0.00001), angle in degrees about the layer's centre. */
void LayerFrame_SetValue01(void* layerState, int alpha);
void LayerFrame_SetTransform(void* layerState, double x, double y);
void LayerFrame_SetGeometry(void* layerState, double width, double height);
void LayerFrame_SetValue02(void* layerState, double angle);
/* Slot 0 (the layer itself): blur variance, saturation, contrast and hue; filter slots 1..n
   take the values of one filter of a group. 04, 08 and 09 are kept for the filter slots. */
void LayerFrame_SelectFilter(void* layerState, int slot);
void LayerFrame_SetValue03(void* layerState, double value);
void LayerFrame_SetValue04(void* layerState, int value);
void LayerFrame_SetValue05(void* layerState, int value);
void LayerFrame_SetValue06(void* layerState, int value);
void LayerFrame_SetValue07(void* layerState, int value);
void LayerFrame_SetValue08(void* layerState, double a, double b);
void LayerFrame_SetValue09(void* layerState, int a, int b);
/* Installer handed to the video-filter plug-in engine: the filter of the selected slot; a
   null name removes it. */
unsigned LayerFrame_InstallFilter(void* target, const char* name, void* buffer, int size);
/* An 8-bit grey frame (palette format 8) multiplied into the layer's alpha, copied at the
   call; 0 removes it. Offset and scale place it in fractions of the frame. */
void LayerFrame_SetMask(void* layerState, CodecFrame mask);
void LayerFrame_SetMaskOffset(void* layerState, double x, double y);
void LayerFrame_SetMaskScale(void* layerState, double x, double y);
/* A text layer's text for this picture: ASS text (type 1) or plain text anchored by the
   alignment code in type - 2; its alpha, angle (360 - degrees), scale in percent and anchor. */
void LayerFrame_SetText(void* layerState, const char* text);
void LayerFrame_SetTextValue01(void* layerState, int type);
void LayerFrame_SetTextValue02(void* layerState, int alpha);
void LayerFrame_SetTextValue03(void* layerState, int angle);
void LayerFrame_SetTextValue04(void* layerState, int xPercent, int yPercent);
void LayerFrame_SetTextPosition(void* layerState, double x, double y);
void LayerFrame_SetTextMask(void* layerState, CodecFrame mask);
void LayerFrame_SetTextMaskOffset(void* layerState, double x, double y);
void LayerFrame_SetTextMaskScale(void* layerState, double x, double y);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
/* An output tag as the bytes of a tag value: a value holding text is written as that text. */
void Param_SetMetadata(CodecOutputParams param, const char* key, CodecTagValue value);
#endif

#endif
