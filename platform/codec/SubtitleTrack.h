// Subtitles drawn over a main file's pictures by the text engine: an embedded subtitle
// stream of the media, or a subtitle file, decoded once into events, with the subtitle
// style setters' values over the subtitles' own styles.
#pragma once

#include "platform/codec/ByteStream.h"
#include "platform/codec/TextRenderer.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVSubtitle;
struct SwsContext;

namespace codrava {

class SubtitleTrack {
public:
    // What shows and how: a file, else the n-th subtitle stream of the media (-1: none),
    // and the style setters' values by name without the family prefix ("SetFontSize").
    struct Choice {
        std::string file;
        int stream = -1;
        std::map<std::string, std::vector<double>> numbers;
        std::map<std::string, std::string> texts;
        int alphaFull = 255;
        bool empty() const { return file.empty() && stream < 0; }
        std::string key() const;
    };
    // The choice the subtitle setters stored, by their names with the family prefix
    // ("PlayerSubtitle_" or "ParamSubtitle_"); alphaFull is the alpha that means opaque.
    static Choice choiceOf(const std::map<std::string, std::vector<double>>& numbers,
                           const std::map<std::string, std::string>& texts, const std::string& family, bool external,
                           int stream, int alphaFull);

    SubtitleTrack() = default;
    ~SubtitleTrack();
    SubtitleTrack(const SubtitleTrack&) = delete;
    SubtitleTrack& operator=(const SubtitleTrack&) = delete;

    // Takes a choice; the subtitles are read again only when it differs from the last one.
    // The media is the stream media gives when it gives one, else the path.
    void select(const Choice& choice, const std::function<Ref<ByteStream>()>& media, const std::string& mediaPath,
                const CodecObject* owner);
    bool active() const { return m_track != nullptr; }
    // Decodes the chosen text subtitles once: opened gets the decoder before the first (false
    // ends the reading), each every subtitle with its start and length in ms on the media's
    // time line. False when there is nothing to read.
    static bool read(const Choice& choice, const Ref<ByteStream>& media, const std::string& mediaPath, const CodecObject* owner,
                     const std::function<bool(AVCodecContext*)>& opened,
                     const std::function<void(const AVSubtitle&, long long, long long)>& each);
    // A copy of the picture with the subtitles of time (µs on the media's time line) drawn
    // on it, valid until the next call; null when none show then (the picture is unchanged).
    // A picture in a format the text engine cannot draw on comes back as planar YUV 4:2:0.
    AVFrame* drawOn(const AVFrame* picture, int64_t time);

private:
    bool load(const Choice& choice, const Ref<ByteStream>& media, const std::string& mediaPath, const CodecObject* owner);
    void applyStyle(const Choice& choice);
    void clear();

    TextRenderer m_renderer;
    ASS_Track* m_track = nullptr;
    std::string m_key;
    bool m_chosen = false;
    AVFrame* m_out = nullptr;
    SwsContext* m_sws = nullptr;
};

} // namespace codrava
