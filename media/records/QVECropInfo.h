#pragma once

// Crop, rotation, flips and aspect handling of the main video.
class QVECropInfo
{
public:
    QVECropInfo();
    virtual ~QVECropInfo();

    void reset();
    bool operator==(const QVECropInfo& other) const;
    bool operator!=(const QVECropInfo& other) const;

    bool m_flipHorizontal;
    bool m_flipVertical;
    int m_rotation; // degrees
    int m_aspectType; // 0 display aspect, 1 frame, 2 16:9, 3 9:16, 4 4:3, 5 3:4
    int m_fitMode; // 0 keep aspect, 1 stretch, 2 narrow the crop to the frame's aspect
    int m_aspectValue;
    double m_cropLeft; // fractions of the source picture
    double m_cropTop;
    double m_cropWidth;
    double m_cropHeight;
    bool m_useFixedCrop;
    double m_fixedLeft;
    double m_fixedTop;
    double m_fixedWidth;
    double m_fixedHeight;
    int m_fixedCropWidth; // pixels
    int m_fixedCropHeight;
};
