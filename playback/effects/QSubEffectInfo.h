#pragma once

#include "playback/effects/QBaseThirdEffect.h"

class ISubEff;

// An animated subtitle text effect; with kind 0x10 a head/tail effect of the fade in/out
// registry instead.
class QSubEffectInfo : public QBaseThirdEffect
{
public:
    explicit QSubEffectInfo(MEDIA::effectDataType kind) : QBaseThirdEffect(kind) {}
    ~QSubEffectInfo() override;

    bool paramControlList(QList<MEDIA::paramControl>& list) override;
    bool getParamValue(int index, MEDIA::valueData& value) override;
    bool setParamValue(int index, MEDIA::valueData& value) override;
    QString effectName() override { return m_name; }
    // The argument of GetSubManager: 1 for head/tail effects, else 0.
    virtual int subEffectManagerType();

    // A non-zero force applies the parameters even from an empty map.
    bool creatObject(QString name, QMap<QString, MEDIA::valueData> params, int force);
    ISubEff* engineObject() const { return m_engine; }

private:
    void destroyEngine();

    ISubEff* m_engine = nullptr;
    QMap<QString, MEDIA::valueData> m_params;
    QString m_name;
};
