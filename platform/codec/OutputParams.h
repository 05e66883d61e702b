// CodecOutputParams: the description of one conversion or merge output.
#pragma once

#include "platform/codec/CodecObject.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <string>
#include <vector>

namespace codrava {

class OutputParams : public CodecObject {
public:
    static constexpr Kind kKind = Kind::Params;

    // Values a setter records without the library acting on them (picture effects,
    // overlays and subtitle styling of outputs the recorder leaves neutral).
    struct Stored {
        std::map<std::string, std::vector<double>> numbers;
        std::map<std::string, std::string> texts;
        std::map<std::string, std::vector<uint8_t>> bytes;
        std::map<std::string, Ref<CodecObject>> objects;
    };

    struct Chapter {
        int64_t start;
        int64_t length;
        std::string title;
    };

    // What the conversion acts on.
    struct Settings {
        int videoCodec = 0;  // recorder numbering; -1 none, 0 container default
        int audioCodec = 0;
        std::string audioEncoder;
        int videoProfile = -99;
        int width = 0;
        int height = 0;
        int frameRateNum = 0;
        int frameRateDen = 0;
        int videoQuality = 0;
        int videoBitrate = 0;
        int channels = 0;
        int sampleRate = 0;
        int audioQuality = 0;
        int audioBitrate = 0;
        int sampleClass = 0; // 1 16-bit, 2 24-bit, 3 32-bit
        int volume = 100;
        int program = 0;
        int audioStream = 0;
        int videoStream = 0;
        uint64_t audioMask = ~uint64_t(0);
        uint64_t videoMask = ~uint64_t(0);
        uint64_t subtitleMask = ~uint64_t(0);
        int subtitleStream = -1;
        // The main file's picture: two crop rectangles (fractions, the second inside the
        // first), a horizontal mirror and a clockwise rotation.
        double crop[2][4] = {{0, 0, 1, 1}, {0, 0, 1, 1}};
        int cropSlot = 0;
        // The shape the crop is shown at (before the rotation); 0 x 0 keeps its own.
        int cropWidth = 0;
        int cropHeight = 0;
        int flip = 0;
        int rotation = 0;
        int brightness = 0; // luma offset
        int saturation = 100;
        int contrast = 100;
        int hue = 0;
        // Mode 1 keeps the picture's aspect inside the output size, the rest filled with
        // the ARGB colour of the value; other modes stretch it to the output size.
        int aspectMode = 0;
        uint32_t aspectValue = 0xFF000000;
        // The main sound: equaliser bands (Hz, dB), gate, centre removal and pitch percent.
        std::vector<std::pair<double, double>> equalizer;
        bool denoise = false;
        int denoiseLevel = 0;
        int vocalMode = 0;
        int rate = 100;
        // Playing speed of the whole output in percent (200 twice as fast), picture and sound.
        int videoSpeed = 100;
        int audioSpeed = 100;
        std::vector<Chapter> chapters;
        // Output tags in the order given; a key set again keeps its last value.
        std::vector<std::pair<std::string, std::string>> metadata;
    };

    OutputParams();

    // A deep copy taken when a converter or merger opens.
    Settings settings() const;

    template <class F>
    void edit(F f)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        f(m_settings);
    }

    void store(const std::string& name, std::vector<double> values);
    void storeText(const std::string& name, const char* text);
    void storeObject(const std::string& name, const Ref<CodecObject>& object);
    void storeBytes(const std::string& name, const void* data, int size);

    // Item lists: picture/text/effect items and background-audio items.
    enum class List { Watermark, AudioBg };
    void setItemCount(List list, int count);
    void selectItem(List list, int index);
    void storeItem(List list, const std::string& name, std::vector<double> values);
    void storeItemText(List list, const std::string& name, const char* text);
    void storeItemObject(List list, const std::string& name, const Ref<CodecObject>& object);
    void storeItemBytes(List list, const std::string& name, const void* data, int size);
    // The effect area (1 blur and sharpening, 2 mosaic, 3 colour) that the selected picture
    // item's area setters address until another item is selected; 0 the item itself.
    void selectArea(int area);
    // A setter that addresses the selected effect area, kept under its name and "@" with the area.
    void storeAreaItem(const std::string& name, std::vector<double> values);
    int itemCount(List list) const;
    // A copy of the items of a list, for the composition that draws and mixes them.
    std::vector<Stored> items(List list) const;
    // A copy of the values recorded outside the item lists.
    Stored stored() const;

private:
    Stored* selected(List list);

    mutable std::mutex m_mutex;
    Settings m_settings;
    Stored m_stored;
    std::vector<Stored> m_items[2];
    int m_selected[2] = {0, 0};
    int m_area = 0;
};

} // namespace codrava
