#pragma once

#include "effects/motion/WMMotionVariable.h"
#include "media/codec/QCodecRef.h"
#include "playback/values/QAudioBackgroundInfo.h"
#include "playback/values/QImageWatermarkInfo.h"
#include "playback/values/QMainFilePlayInfo.h"
#include "playback/values/QTextWatermarkInfo.h"
#include "playback/values/valueData.h"

#include <QByteArray>
#include <QMap>
#include <QMetaType>
#include <QString>

#include <memory>

// The value every timeline media block carries (as the meta type "QBaseMediaInfo"): what kind
// of media it shows, the media's source, its effects' names and parameters, and for each
// layer kind a current and a default record. Records are made on first use; a default asked
// for before it exists is made as a copy of the current one. The value owns its records and
// byte buffer and holds one reference on each of its two codec objects.
class QBaseMediaInfo
{
public:
    QBaseMediaInfo();
    QBaseMediaInfo(const QBaseMediaInfo& other);
    QBaseMediaInfo& operator=(const QBaseMediaInfo& other);
    ~QBaseMediaInfo();

    // Each setter stores a copy in the current slot, or in the default slot when isDefault is true.
    bool setImageWatermarkInfo(const QImageWatermarkInfo& record, bool isDefault);
    bool setAudioBgInfo(const QAudioBackgroundInfo& record, bool isDefault);
    bool setTextWatermarkInfo(const QTextWatermarkInfo& record, bool isDefault);
    bool setMainFilePlayInfo(const QMainFilePlayInfo& record, bool isDefault);
    bool setMotionInfo(const WM_MN::WMMotionVariable& record, bool isDefault);
    // Each getter copies the slot's record out; false when it has none.
    bool getImageWatermarkInfo(QImageWatermarkInfo& record, bool isDefault);
    bool getAudioBgInfo(QAudioBackgroundInfo& record, bool isDefault);
    bool getTextWatermarkInfo(QTextWatermarkInfo& record, bool isDefault);
    bool getMainFilePlayInfo(QMainFilePlayInfo& record, bool isDefault);
    bool getMotionInfo(WM_MN::WMMotionVariable& record, bool isDefault);
    // Without a copy: whether the current record of that kind exists.
    bool hasImageWatermarkInfo() const { return bool(m_image); }
    bool hasAudioBgInfo() const { return bool(m_audio); }
    bool hasTextWatermarkInfo() const { return bool(m_text); }
    bool hasMainFilePlayInfo() const { return bool(m_mainPlay); }
    // The image, audio, text and main-play defaults become copies of the current records.
    void transferDefaultValue();

    qint32 mMediaType = 0;
    qint32 mThirdEffectType = 0;
    qint32 mAreaEffectType = 0;
    bool mBWatermarkEnable = false;
    bool mBAudioBgEnable = false;
    bool bOutAddFile = false;
    bool mBTextKeyframing = false;
    bool mBTextMotion = false;
    QByteArray mFilePath;
    QByteArray mText;
    // Media content held in memory; its length is the buffer's size. When present it is opened
    // as a memory stream instead of the file.
    QByteArray mMediaData;
    QCodecObjectRef mImageObject;
    QCodecObjectRef mAudioObject;
    QString mThirdEffectName;
    QMap<QString, MEDIA::valueData> mThirdEffectParams;
    QString mMotionEffectName;
    QMap<QString, MEDIA::valueData> mMotionEffectParams;

private:
    std::unique_ptr<QImageWatermarkInfo> m_image, m_imageDefault;
    std::unique_ptr<QAudioBackgroundInfo> m_audio, m_audioDefault;
    std::unique_ptr<QTextWatermarkInfo> m_text, m_textDefault;
    std::unique_ptr<QMainFilePlayInfo> m_mainPlay, m_mainPlayDefault;
    std::unique_ptr<WM_MN::WMMotionVariable> m_motion, m_motionDefault;
};

Q_DECLARE_METATYPE(QBaseMediaInfo)
