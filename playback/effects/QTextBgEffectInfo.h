/*
 * Declares a text background effect that holds its engine, the name it was made from and the
 * parameters it was given. Its parameter methods report success and do nothing.
 */
#pragma once

#include "playback/effects/QBaseThirdEffect.h"

class ITextBackgoundEff;

// A text background drawn behind a block's text; it has no parameters of its own.
class QTextBgEffectInfo : public QBaseThirdEffect
{
public:
    explicit QTextBgEffectInfo(MEDIA::effectDataType kind) : QBaseThirdEffect(kind) {}
    ~QTextBgEffectInfo() override;

    bool paramControlList(QList<MEDIA::paramControl>& list) override;
    bool getParamValue(int index, MEDIA::valueData& value) override;
    bool setParamValue(int index, MEDIA::valueData& value) override;
    QString effectName() override { return m_name; }

    bool creatObject(QString name, QMap<QString, MEDIA::valueData> params);
    ITextBackgoundEff* engineObject() const { return m_engine; }

private:
    void destroyEngine();

    // Owned here and destroyed through the text background manager.
    ITextBackgoundEff* m_engine = nullptr;
    QMap<QString, MEDIA::valueData> m_params;
    QString m_name;
};
