/*
 * Declares a third-party effect that holds one IVectorgraphEff engine object, the effect name it
 * was created under and a name-keyed parameter map, and reports that name as its effect name.
 */
#pragma once

#include "playback/effects/QBaseThirdEffect.h"

class IVectorgraphEff;

// A vector shape drawn as the picture of a block's image layer.
class QVectorGraphEffectInfo : public QBaseThirdEffect
{
public:
    explicit QVectorGraphEffectInfo(MEDIA::effectDataType kind) : QBaseThirdEffect(kind) {}
    ~QVectorGraphEffectInfo() override;

    bool paramControlList(QList<MEDIA::paramControl>& list) override;
    bool getParamValue(int index, MEDIA::valueData& value) override;
    bool setParamValue(int index, MEDIA::valueData& value) override;
    QString effectName() override { return m_name; }

    bool creatObject(QString name, QMap<QString, MEDIA::valueData> params);
    // The pointer is lent out; this object keeps it, and destroyEngine and the destructor are
    // where it is given up.
    IVectorgraphEff* engineObject() const { return m_engine; }

private:
    void destroyEngine();

    IVectorgraphEff* m_engine = nullptr;
    QMap<QString, MEDIA::valueData> m_params;
    QString m_name;
};
