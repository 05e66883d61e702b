// CodecInfo: what a media file holds, for the selected program and streams.
#pragma once

#include "platform/codec/DemuxSource.h"
#include "platform/codec/HandedOut.h"
#include "platform/codec/Picture.h"
#include "platform/codec/TagValue.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

// Only declared here, because this header uses AVStream just through pointers.
struct AVStream;

namespace codrava {

class Packet;

class MediaInfo : public CodecObject {
public:
    static constexpr Kind kKind = Kind::Info;

    MediaInfo();
    ~MediaInfo() override;

    bool openFile(const std::string& path);
    bool openStream(const Ref<ByteStream>& stream);
    void close();

    bool selectProgram(int program);
    int programCount();
    const char* programName();
    int chapterCount();
    int64_t chapterStart(int index);
    int64_t chapterDuration(int index);
    const char* chapterTitle(int index);
    const char* formatName();
    const void* metadata(const std::string& key);

    int videoCount();
    int audioCount();
    int subtitleCount();
    int64_t duration();
    bool seekable();
    int64_t value01();
    int64_t value02();

    // The first video stream, the selected audio and subtitle streams of the program.
    AVStream* video();
    AVStream* audio();
    AVStream* subtitle();
    bool selectAudio(int index);
    bool selectSubtitle(int index);

    int rotation();
    int flip();
    void setRotation(int degrees);
    void setFlip(int flip);

    const char* keep(const std::string& text);
    const char* streamText(AVStream* stream, const char* key);

    Picture* decodePicture(int64_t time, int width, int height);
    bool releasePicture(const void* handle);
    Packet* readPacket();

    // Returns the member by reference, so a caller can hold the lock around several calls; as it
    // is recursive, that same thread may lock it again.
    std::recursive_mutex& mutex() { return m_mutex; }

private:
    std::vector<AVStream*> streamsOf(int mediaType);
    bool afterOpen(bool opened);

    std::recursive_mutex m_mutex;
    DemuxSource m_source;
    // The program, audio and subtitle selections all start at zero.
    int m_program = 0;
    int m_audio = 0;
    int m_subtitle = 0;
    // Here -1 is the default, the sentinel value the existing comment describes.
    int m_rotation = -1; // -1: as the source says
    // Starts at -1 like m_rotation, not at zero.
    int m_flip = -1;
    // A deque keeps its strings in place when more are added at either end, so const char pointers
    // into them stay valid while the strings remain.
    std::deque<std::string> m_texts;
    Ref<TagValue> m_cover;
    HandedOut<Picture> m_pictures;
};

} // namespace codrava
