#pragma once

#include "platform/codec/Codrava.h"

class QBaseMediaSettings;
class QImageWatermarkInfo;

// A tool layer's region effect (colour, mosaic, blur and sharpening, a plug-in filter or the
// magnifier) sent from its image record. A player's layer and a conversion's selected output
// item take the same setters under two family names, so one push serves both.
class QAreaEffectPush
{
public:
    template <class Target>
    struct Calls
    {
        void (*effectMode)(Target, int);
        void (*selectArea)(Target, int);
        void (*cropRect)(Target, double, double, double, double);
        void (*saturation)(Target, int);
        void (*contrast)(Target, int);
        void (*hue)(Target, int);
        void (*brightness)(Target, int);
        void (*colorBalance)(Target, int, int);
        void (*blurVariance)(Target, double);
        void (*sharpen)(Target, double);
        void (*mosaic)(Target, double);
        void (*overlayOffset)(Target, double, double);
        void (*overlayScale)(Target, int, int);
        CodecFilterInstaller installFilter;
    };

    static const Calls<CodecPlayer> player;
    static const Calls<CodecOutputParams> output;

    // The record's rectangle is taken as it is. filterBuffer is the plug-in parameter buffer of
    // the previous push, offered for reuse; a new one replaces it (the old one given back) and
    // stays with the caller.
    template <class Target>
    static void push(const Calls<Target>& calls, Target target, const QImageWatermarkInfo& record,
                     QBaseMediaSettings& settings, void*& filterBuffer);
};
