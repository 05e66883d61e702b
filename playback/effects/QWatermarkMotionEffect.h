/*
 * Declares the effect wrapper around one IWatermarkMotioner: creatObject builds it by name with
 * initial parameters, the overrides reach its parameters by index, and engineObject lends out the
 * pointer while this object stays its owner.
 */
#pragma once

#include "playback/effects/QBaseThirdEffect.h"

class IWatermarkMotioner;

// A watermark motion of the motion engine that moves, fades or masks a block's layer.
class QWatermarkMotionEffect : public QBaseThirdEffect
{
public:
    explicit QWatermarkMotionEffect(MEDIA::effectDataType kind) : QBaseThirdEffect(kind) {}
    ~QWatermarkMotionEffect() override;

    bool paramControlList(QList<MEDIA::paramControl>& list) override;
    bool getParamValue(int index, MEDIA::valueData& value) override;
    bool setParamValue(int index, MEDIA::valueData& value) override;
    QString effectName() override { return m_name; }

    bool creatObject(QString name, QMap<QString, MEDIA::valueData> params);
    // The pointer dangles after the next creatObject or after this object is destroyed.
    IWatermarkMotioner* engineObject() const { return m_engine; }

private:
    void destroyEngine();

    IWatermarkMotioner* m_engine = nullptr;
    QMap<QString, MEDIA::valueData> m_params;
    QString m_name;
};
