/*
 * Answers questions about one opened media source and pulls single pictures and packets from it.
 * streamsOf builds every stream list, limited to the selected program and with cover pictures left
 * out of video. Counts, selection indices and video(), audio() and subtitle() therefore all refer
 * to that filtered list. Strings are returned as pointers into copies made by keep, pictures
 * through m_pictures, and the cover through a published TagValue. Opening resets the program,
 * track choices and cover; only opening and closing take the recursive lock.
 */
#include "platform/codec/MediaInfo.h"

#include "platform/codec/CodecIds.h"
#include "platform/codec/Packet.h"
#include "platform/codec/StreamIo.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace codrava {

namespace {

// Cover art is a stream flagged as an attached picture; its single image sits in attached_pic
// rather than in packets.
bool isCover(const AVStream* s) { return (s->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0; }

std::string upper(std::string s)
{
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A missing timestamp maps to INT64_MIN; any other value is rescaled to microseconds.
int64_t toMicro(int64_t t, AVRational base)
{
    return t == AV_NOPTS_VALUE ? INT64_MIN : av_rescale_q(t, base, AVRational{1, 1000000});
}

// Rotates or mirrors a BGRA picture so that it shows upright.
std::vector<uint8_t> orient(const std::vector<uint8_t>& in, int& w, int& h, int rotation, bool flip)
{
    // The output has the same byte count, because a turn only swaps the width and height.
    std::vector<uint8_t> out(in.size());
    const int ow = (rotation == 90 || rotation == 270) ? h : w;
    const int oh = (rotation == 90 || rotation == 270) ? w : h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The pixel placed for position (x, y) is read from sx, which mirrors it first; the
            // switch then turns that position clockwise. With w = 4 and h = 2, a 90-degree turn
            // sends (0,0) to (1,0).
            const int sx = flip ? w - 1 - x : x;
            int dx = x, dy = y;
            switch (rotation) {
            case 90: dx = h - 1 - y; dy = x; break;
            case 180: dx = w - 1 - x; dy = h - 1 - y; break;
            case 270: dx = y; dy = w - 1 - x; break;
            default: break;
            }
            std::memcpy(&out[(size_t(dy) * ow + dx) * 4], &in[(size_t(y) * w + sx) * 4], 4);
        }
    }
    w = ow;
    h = oh;
    return out;
}

} // namespace

MediaInfo::MediaInfo() : CodecObject(kKind) {}

MediaInfo::~MediaInfo() = default;

// Whether or not the open succeeded, the choices return to the first program, audio and subtitle
// stream and the cached cover is dropped; rotation and flip overrides are left as they were.
bool MediaInfo::afterOpen(bool opened)
{
    m_program = 0;
    m_audio = 0;
    m_subtitle = 0;
    m_cover = Ref<TagValue>();
    return opened;
}

bool MediaInfo::openFile(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return afterOpen(m_source.openFile(path, this));
}

bool MediaInfo::openStream(const Ref<ByteStream>& stream)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return afterOpen(m_source.openStream(stream, this));
}

void MediaInfo::close()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_source.close();
    m_cover = Ref<TagValue>();
}

// Returns the streams of one media type in file order, limited to the selected program's streams
// when the file declares programs.
std::vector<AVStream*> MediaInfo::streamsOf(int mediaType)
{
    std::vector<AVStream*> out;
    AVFormatContext* c = m_source.context();
    if (!c)
        return out;
    auto take = [&](unsigned index) {
        AVStream* s = c->streams[index];
        if (s->codecpar->codec_type != mediaType)
            return;
        if (mediaType == AVMEDIA_TYPE_VIDEO && isCover(s))
            return;
        out.push_back(s);
    };
    // A program index past the declared programs falls back to every stream in the file.
    if (c->nb_programs > 0 && unsigned(m_program) < c->nb_programs) {
        const AVProgram* p = c->programs[m_program];
        // A program entry that names a stream index beyond the file's streams is skipped.
        for (unsigned i = 0; i < p->nb_stream_indexes; ++i)
            if (p->stream_index[i] < c->nb_streams)
                take(p->stream_index[i]);
    } else {
        for (unsigned i = 0; i < c->nb_streams; ++i)
            take(i);
    }
    return out;
}

// Audio and subtitle indices count within a program, so both reset to the first stream of the new
// one.
bool MediaInfo::selectProgram(int program)
{
    if (!m_source.isOpen() || program < 0 || program >= programCount())
        return false;
    m_program = program;
    m_audio = 0;
    m_subtitle = 0;
    return true;
}

int MediaInfo::programCount()
{
    AVFormatContext* c = m_source.context();
    // A file without programs reports one, so program 0 can always be selected while a source is
    // open.
    return c ? std::max(1, int(c->nb_programs)) : 0;
}

const char* MediaInfo::programName()
{
    AVFormatContext* c = m_source.context();
    // Only a declared program has a name; the implicit single program of a plain file returns
    // null.
    if (!c || unsigned(m_program) >= c->nb_programs)
        return nullptr;
    const AVDictionaryEntry* e = av_dict_get(c->programs[m_program]->metadata, "service_name", nullptr, 0);
    return e ? keep(e->value) : nullptr;
}

int MediaInfo::chapterCount()
{
    AVFormatContext* c = m_source.context();
    return c ? int(c->nb_chapters) : 0;
}

int64_t MediaInfo::chapterStart(int index)
{
    AVFormatContext* c = m_source.context();
    if (!c || index < 0 || unsigned(index) >= c->nb_chapters)
        return 0;
    const AVChapter* ch = c->chapters[index];
    return av_rescale_q(ch->start, ch->time_base, AVRational{1, 1000000});
}

int64_t MediaInfo::chapterDuration(int index)
{
    AVFormatContext* c = m_source.context();
    if (!c || index < 0 || unsigned(index) >= c->nb_chapters)
        return 0;
    const AVChapter* ch = c->chapters[index];
    // The length is end minus start, rescaled from the chapter's time base to microseconds.
    return av_rescale_q(ch->end - ch->start, ch->time_base, AVRational{1, 1000000});
}

const char* MediaInfo::chapterTitle(int index)
{
    AVFormatContext* c = m_source.context();
    if (!c || index < 0 || unsigned(index) >= c->nb_chapters)
        return nullptr;
    const AVDictionaryEntry* e = av_dict_get(c->chapters[index]->metadata, "title", nullptr, 0);
    return e ? keep(e->value) : nullptr;
}

const char* MediaInfo::formatName()
{
    AVFormatContext* c = m_source.context();
    if (!c)
        return nullptr;
    std::string first = c->iformat->name;
    // Demuxer names can be comma-separated lists, so only the first name is matched.
    first = first.substr(0, first.find(','));
    const bool video = !streamsOf(AVMEDIA_TYPE_VIDEO).empty();
    struct Row { const char* demuxer; const char* name; const char* withVideo; };
    static const Row kNames[] = {
        {"mov", "MP4", nullptr}, {"asf", "WMA", "WMV"}, {"rm", "RMVB", nullptr},
        {"ogg", "OGG", "OGV"}, {"mpeg", "MPG", nullptr}, {"mpegts", "TS", nullptr},
        {"matroska", "MKA", "MKV"}, {"mp3", "MP3", nullptr}, {"flv", "FLV", nullptr},
        {"mjpeg", "MJPEG", nullptr}, {"jpeg_pipe", "MJPEG", nullptr}, {"aa", "aa", nullptr},
    };
    // Formats with a withVideo entry are named by whether a non-cover video stream exists, so
    // Matroska is MKV with video and MKA without.
    for (const Row& row : kNames)
        if (first == row.demuxer)
            return keep(video && row.withVideo ? row.withVideo : row.name);
    // Any other demuxer loses a trailing "_pipe" and is upper-cased; the size check leaves a name
    // that is only "_pipe" as it is.
    const std::string pipe = "_pipe";
    if (first.size() > pipe.size() && first.compare(first.size() - pipe.size(), pipe.size(), pipe) == 0)
        first.resize(first.size() - pipe.size());
    return keep(upper(first));
}

const void* MediaInfo::metadata(const std::string& key)
{
    AVFormatContext* c = m_source.context();
    if (!c || key.empty())
        return nullptr;
    // Returns the full demuxer name, unlike formatName.
    if (key == "ffmpeg_format")
        return keep(c->iformat->name);
    // The cover is built once, from the first attached picture that has data, and stays cached
    // until close or the next open; callers get its handle.
    if (key == "cover_image") {
        if (!m_cover) {
            for (unsigned i = 0; i < c->nb_streams; ++i) {
                const AVStream* s = c->streams[i];
                if (isCover(s) && s->attached_pic.size > 0) {
                    m_cover = Ref<TagValue>(new TagValue(s->attached_pic.data, s->attached_pic.size));
                    CodecObject::publish(m_cover.get());
                    break;
                }
            }
        }
        return m_cover ? m_cover->handle() : nullptr;
    }
    // Disc and still-picture keys do not exist for the sources this library opens.
    if (key.rfind("dvd_", 0) == 0 || key.rfind("heic_", 0) == 0 || key == "thumbnail_index")
        return nullptr;
    // Looks in the container's tags first and then in the selected audio stream's tags.
    auto find = [&](const char* k) -> const char* {
        const AVDictionaryEntry* e = av_dict_get(c->metadata, k, nullptr, 0);
        if (!e) {
            // Ogg keeps its comments with the stream.
            if (AVStream* a = audio())
                e = av_dict_get(a->metadata, k, nullptr, 0);
        }
        return e ? e->value : nullptr;
    };
    if (const char* v = find(key.c_str()))
        return keep(v);
    // With no "year" tag, the year falls back to the first four characters of "date" when all four
    // are digits, so "2011-05-03" gives "2011".
    if (key == "year") {
        const char* date = find("date");
        if (date && std::strlen(date) >= 4 && std::isdigit((unsigned char)date[0]) && std::isdigit((unsigned char)date[1])
            && std::isdigit((unsigned char)date[2]) && std::isdigit((unsigned char)date[3]))
            return keep(std::string(date, 4));
    }
    return nullptr;
}

int MediaInfo::videoCount() { return int(streamsOf(AVMEDIA_TYPE_VIDEO).size()); }
int MediaInfo::audioCount() { return int(streamsOf(AVMEDIA_TYPE_AUDIO).size()); }
int MediaInfo::subtitleCount() { return int(streamsOf(AVMEDIA_TYPE_SUBTITLE).size()); }
int64_t MediaInfo::duration() { return m_source.duration(); }

bool MediaInfo::seekable()
{
    AVFormatContext* c = m_source.context();
    // True only when an I/O context exists and reports that it can seek normally.
    return c && c->pb && (c->pb->seekable & AVIO_SEEKABLE_NORMAL);
}

int64_t MediaInfo::value01() { return m_source.isOpen() ? m_source.startTime() : 0; }

int64_t MediaInfo::value02()
{
    AVFormatContext* c = m_source.context();
    return c ? c->bit_rate : 0;
}

// Returns the first non-cover video stream of the selected program; there is no video selection.
AVStream* MediaInfo::video()
{
    auto v = streamsOf(AVMEDIA_TYPE_VIDEO);
    return v.empty() ? nullptr : v.front();
}

// Returns null when the stored index is beyond the current program's audio streams.
AVStream* MediaInfo::audio()
{
    auto a = streamsOf(AVMEDIA_TYPE_AUDIO);
    return size_t(m_audio) < a.size() ? a[m_audio] : nullptr;
}

AVStream* MediaInfo::subtitle()
{
    auto s = streamsOf(AVMEDIA_TYPE_SUBTITLE);
    return size_t(m_subtitle) < s.size() ? s[m_subtitle] : nullptr;
}

bool MediaInfo::selectAudio(int index)
{
    if (index < 0 || index >= audioCount())
        return false;
    m_audio = index;
    return true;
}

bool MediaInfo::selectSubtitle(int index)
{
    if (index < 0 || index >= subtitleCount())
        return false;
    m_subtitle = index;
    return true;
}

// A value from setRotation wins; a negative stored value means no override is set.
int MediaInfo::rotation()
{
    if (m_rotation >= 0)
        return m_rotation;
    AVStream* v = video();
    if (!v)
        return 0;
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(v, AV_PKT_DATA_DISPLAYMATRIX, &size);
    // The display matrix must hold all nine 32-bit entries to be read.
    if (!matrix || size < 9 * sizeof(int32_t))
        return 0;
    const double angle = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (std::isnan(angle))
        return 0;
    // The matrix turns counter-clockwise; report the clockwise turn that makes the picture upright.
    int degrees = int(std::lround(-angle)) % 360;
    if (degrees < 0)
        degrees += 360;
    return (degrees + 45) / 90 * 90 % 360;
}

int MediaInfo::flip()
{
    if (m_flip >= 0)
        return m_flip;
    AVStream* v = video();
    if (!v)
        return 0;
    size_t size = 0;
    const uint8_t* m = av_stream_get_side_data(v, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!m || size < 9 * sizeof(int32_t))
        return 0;
    const int32_t* mat = reinterpret_cast<const int32_t*>(m);
    // A negative determinant of the matrix's upper-left 2×2 part means the picture is mirrored,
    // for example {-1, 0; 0, 1}.
    const double det = double(mat[0]) * mat[4] - double(mat[1]) * mat[3];
    return det < 0 ? 1 : 0;
}

// The angle is only normalised into 0..359 and is not snapped to a quarter, so a value such as 45
// comes back unchanged from rotation().
void MediaInfo::setRotation(int degrees) { m_rotation = ((degrees % 360) + 360) % 360; }
void MediaInfo::setFlip(int flip) { m_flip = flip ? 1 : 0; }

// Copies the text into m_texts and returns the copy's character pointer, so the caller never
// points into FFmpeg's dictionaries.
const char* MediaInfo::keep(const std::string& text)
{
    m_texts.push_back(text);
    return m_texts.back().c_str();
}

const char* MediaInfo::streamText(AVStream* stream, const char* key)
{
    if (!stream)
        return nullptr;
    const AVDictionaryEntry* e = av_dict_get(stream->metadata, key, nullptr, 0);
    return e ? keep(e->value) : nullptr;
}

// Opens a fresh decoder on the first video stream for each call, seeks, and keeps the first
// decoded frame at or after the time. It then scales that frame to BGRA at the requested upright
// size and turns or mirrors it upright; zero sizes mean the frame's own size.
Picture* MediaInfo::decodePicture(int64_t time, int width, int height)
{
    AVFormatContext* c = m_source.context();
    AVStream* stream = video();
    if (!c || !stream || width < 0 || height < 0)
        return nullptr;
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    AVCodecContext* dec = avcodec_alloc_context3(codec);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    AVFrame* chosen = nullptr;
    if (dec && packet && frame && avcodec_parameters_to_context(dec, stream->codecpar) >= 0
        && avcodec_open2(dec, codec, nullptr) >= 0) {
        // A time at or below zero seeks to the start, and any frame is then accepted.
        if (time > 0)
            m_source.seek(time);
        else
            m_source.seek(0);
        // The target is measured from the file's start time and expressed in the stream's time
        // base.
        const int64_t target = time > 0 ? av_rescale_q(m_source.startTime() + time, AVRational{1, AV_TIME_BASE}, stream->time_base) : INT64_MIN;
        bool draining = false;
        while (!chosen && !StreamIo::aborted(this)) {
            int r = avcodec_receive_frame(dec, frame);
            if (r >= 0) {
                const int64_t ts = frame->best_effort_timestamp;
                // A frame without a timestamp, or any frame once draining has begun, is taken as
                // it is.
                if (ts == AV_NOPTS_VALUE || ts >= target || draining) {
                    chosen = frame;
                    break;
                }
                av_frame_unref(frame);
                continue;
            }
            // Any error other than EAGAIN, end of stream included, ends the search.
            if (r == AVERROR_EOF || (r != AVERROR(EAGAIN)))
                break;
            if (draining)
                break;
            r = av_read_frame(c, packet);
            if (r < 0) {
                // At the end of input, a null packet makes the decoder flush its buffered frames;
                // the next receive then returns them until end of stream.
                draining = true;
                avcodec_send_packet(dec, nullptr);
                continue;
            }
            // Packets of other streams are dropped unsent.
            if (packet->stream_index == stream->index)
                avcodec_send_packet(dec, packet);
            av_packet_unref(packet);
        }
    }
    Picture* picture = nullptr;
    if (chosen && chosen->width > 0 && chosen->height > 0) {
        const int rot = rotation();
        const bool turned = rot == 90 || rot == 270;
        // The requested size is that of the upright picture.
        int w = width > 0 ? width : chosen->width;
        int h = height > 0 ? height : chosen->height;
        // Both sides must be given; if either is zero, the frame's own size is used and nothing is
        // swapped.
        if (width <= 0 || height <= 0) {
            w = chosen->width;
            h = chosen->height;
        } else if (turned) {
            std::swap(w, h);
        }
        SwsContext* sws = sws_getContext(chosen->width, chosen->height, AVPixelFormat(chosen->format), w, h,
                                         AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (sws) {
            std::vector<uint8_t> bgra(size_t(w) * h * 4);
            uint8_t* dst[4] = {bgra.data(), nullptr, nullptr, nullptr};
            // The rows are packed tightly at four bytes per pixel, matching the layout orient
            // expects.
            int lines[4] = {w * 4, 0, 0, 0};
            sws_scale(sws, chosen->data, chosen->linesize, 0, chosen->height, dst, lines);
            sws_freeContext(sws);
            if (rot != 0 || flip())
                bgra = orient(bgra, w, h, rot, flip() != 0);
            // The Picture is registered in m_pictures; the caller gives it back through
            // releasePicture.
            picture = m_pictures.add(new Picture(w, h, bgra.data()));
        }
    }
    // chosen points at frame, so it is freed here only after its pixels have been copied.
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&dec);
    return picture;
}

bool MediaInfo::releasePicture(const void* handle)
{
    return m_pictures.giveBack(handle);
}

// Reads the next packet of any stream and publishes a Packet with pts, dts and duration in
// microseconds; a missing or non-positive duration becomes 0.
Packet* MediaInfo::readPacket()
{
    AVFormatContext* c = m_source.context();
    if (!c || StreamIo::aborted(this))
        return nullptr;
    AVPacket* p = av_packet_alloc();
    if (!p)
        return nullptr;
    Packet* out = nullptr;
    if (av_read_frame(c, p) >= 0) {
        const AVRational base = c->streams[p->stream_index]->time_base;
        out = new Packet(toMicro(p->pts, base), toMicro(p->dts, base),
                         p->duration > 0 ? av_rescale_q(p->duration, base, AVRational{1, 1000000}) : 0);
        CodecObject::publish(out);
    }
    // Only the packet's times were passed to the Packet, so the FFmpeg packet is freed in every
    // case.
    av_packet_free(&p);
    return out;
}

} // namespace codrava
