#pragma once

#include "media/convert/QRelativeRect.h"
#include "media/convert/QSubMediaSetting.h"
#include "platform/codec/Codrava.h"

#include <QString>

namespace RN_MEDIA_COM {

// A picture or video laid over the output. The source is a media-source player, else a
// stream, else the path; each handle held is one reference of ours.
class QImageWatermarkSettings : public QSubMediaSetting
{
public:
    QImageWatermarkSettings();
    QImageWatermarkSettings(const QImageWatermarkSettings& other);
    QImageWatermarkSettings& operator=(const QImageWatermarkSettings& other);
    ~QImageWatermarkSettings() override;

    void reset();

    QString m_sourcePath;
    QString m_maskPath;
    int m_alpha; // 0 .. 255
    double m_scaleX;
    double m_scaleY;
    int m_mixMode;
    int m_bilateralRadius;
    int m_bilateralBlur;
    double m_blurVariance;
    double m_sharpen;
    int m_value01;
    int m_saturation;
    int m_contrast;
    int m_hue;
    int m_brightness;
    int m_balance1;
    int m_balance2;
    bool m_loop;
    bool m_append;
    bool m_mirror;
    bool m_VFlip; // hands over the angle plus 180
    bool m_useAlign; // alignment and margins instead of the position
    int m_angle;
    double m_posX;
    double m_posY;
    double m_sizeW;
    double m_sizeH;
    int m_align;
    double m_marginH;
    double m_marginV;
    int m_maxWidth;
    int m_maxHeight;
    int m_maskMaxWidth;
    int m_maskMaxHeight;
    bool m_maskSmall;
    QRelativeRect m_cropRect;
    CodecStream m_sourceStream;
    CodecPlayer m_sourcePlayer;
    CodecStream m_maskStream;

private:
    void releaseHandles();
};

} // namespace RN_MEDIA_COM
