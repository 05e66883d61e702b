/*
 * Owns at most one watermark motioner, created by name through the global motioner manager and
 * destroyed through it again. Indexed parameter calls are turned into named ones by asking that
 * manager for the index's name under m_name on every call. This makes the parameter list follow
 * the name even when creation failed.
 */
#include "playback/effects/QWatermarkMotionEffect.h"

#include "effects/motion/IWatermarkMotioner.h"
#include "playback/effects/EffectEngines.h"

QWatermarkMotionEffect::~QWatermarkMotionEffect()
{
    destroyEngine();
}

void QWatermarkMotionEffect::destroyEngine()
{
    if (m_engine) {
        if (IWKMotionerManager* registry = GetWKMotionerManager())
            registry->DestroyMotioner(m_engine);
    }
    // The pointer is dropped in every case, so a later creatObject or the destructor never
    // releases it twice.
    m_engine = nullptr;
}

bool QWatermarkMotionEffect::creatObject(QString name, QMap<QString, MEDIA::valueData> params)
{
    if (name.isEmpty())
        return false;
    // The name is kept before creation is tried, so a failed creation still changes effectName and
    // the parameter lookups.
    m_name = name;
    // Any earlier motioner is released first, so only the newest one is held.
    destroyEngine();
    IWKMotionerManager* registry = GetWKMotionerManager();
    m_engine = registry ? registry->CreateWKMotioner(name.toUtf8().constData()) : nullptr;
    if (!m_engine)
        return false;
    // An empty map leaves the previously stored parameters untouched; each value is passed as its
    // double field whatever its type.
    if (!params.isEmpty()) {
        m_params = params;
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            m_engine->SetParam(it.key().toUtf8().constData(), it.value().value.d);
    }
    return true;
}

bool QWatermarkMotionEffect::paramControlList(QList<MEDIA::paramControl>& list)
{
    IWKMotionerManager* registry = GetWKMotionerManager();
    if (!registry)
        return false;
    const QByteArray name = m_name.toUtf8();
    const int count = registry->GetWKMotionerParamCount(name.constData());
    // One control per parameter the manager reports; a count of zero or less appends nothing but
    // still returns true.
    for (int i = 0; i < count; ++i)
        list.append(describe(i, registry->GetWKMotionerParamName(name.constData(), i),
                             registry->GetWKMotionerParamMinValue(name.constData(), i),
                             registry->GetWKMotionerParamMaxValue(name.constData(), i),
                             registry->GetWKMotionerParamDefaultValue(name.constData(), i)));
    return true;
}

bool QWatermarkMotionEffect::getParamValue(int index, MEDIA::valueData& value)
{
    IWKMotionerManager* registry = GetWKMotionerManager();
    const char* param = registry ? registry->GetWKMotionerParamName(m_name.toUtf8().constData(), index) : nullptr;
    if (!param || !m_engine)
        return false;
    // Reported as type 0 with the double field filled, the same field setParamValue sends.
    value.type = 0;
    value.value.d = m_engine->GetParam(param);
    return true;
}

bool QWatermarkMotionEffect::setParamValue(int index, MEDIA::valueData& value)
{
    IWKMotionerManager* registry = GetWKMotionerManager();
    if (!registry || !m_engine)
        return false;
    const char* param = registry->GetWKMotionerParamName(m_name.toUtf8().constData(), index);
    if (!param)
        return false;
    return m_engine->SetParam(param, value.value.d);
}
