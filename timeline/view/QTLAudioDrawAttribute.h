#pragma once

// The audio painter's sizes and switches.
class QTLAudioDrawAttribute
{
public:
    QTLAudioDrawAttribute() = default;

    // Share of a block with video that its audio area takes, at the bottom.
    double audioHeightRatio = 0.4;
    // Share of the audio area kept free above the volume area for the fade handles.
    double volumeTopRatio = 0.4;
    int volumeTopMax = 15;
    int volumeLineWidth = 2;
    int fadeButtonHeight = 10;
    // The whole gain envelope, or only the two corners cut off by the ramps.
    bool fadeAreaFilled = true;
};
