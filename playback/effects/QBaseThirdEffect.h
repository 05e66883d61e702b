#pragma once

#include "playback/values/effectDataType.h"
#include "playback/values/paramControl.h"

#include <QList>
#include <QMap>
#include <QString>

// One effect of a block computed by an effect engine. Parameters are addressed by their
// index in the engine registry's list for the effect's name.
class QBaseThirdEffect
{
public:
    explicit QBaseThirdEffect(MEDIA::effectDataType kind) : m_kind(kind) {}
    virtual ~QBaseThirdEffect() = default;
    QBaseThirdEffect(const QBaseThirdEffect&) = delete;
    QBaseThirdEffect& operator=(const QBaseThirdEffect&) = delete;

    virtual bool paramControlList(QList<MEDIA::paramControl>& list) = 0;
    virtual bool getParamValue(int index, MEDIA::valueData& value) = 0;
    virtual bool setParamValue(int index, MEDIA::valueData& value) = 0;
    virtual MEDIA::effectDataType effectType() { return m_kind; }
    virtual QString effectName() = 0;

protected:
    // The description of parameter `index` as the registry gives it.
    MEDIA::paramControl describe(int index, const char* name, double minimum, double maximum,
                                 double byDefault) const;

private:
    MEDIA::effectDataType m_kind;
};
