/*
 * Wraps one vector graphics engine, created by name from the vector graph manager and destroyed
 * when replaced or in the destructor. Parameters go by index, which the manager's registry turns
 * into names. Values travel as valueData's d member, with type 0 on reads.
 */
#include "playback/effects/QVectorGraphEffectInfo.h"

#include "effects/subtitle/IVectorgraphEff.h"
#include "playback/effects/EffectEngines.h"

QVectorGraphEffectInfo::~QVectorGraphEffectInfo()
{
    destroyEngine();
}

void QVectorGraphEffectInfo::destroyEngine()
{
    if (m_engine)
        GetVectorgraphManager()->DestroyEffect(m_engine);
    m_engine = nullptr;
}

bool QVectorGraphEffectInfo::creatObject(QString name, QMap<QString, MEDIA::valueData> params)
{
    if (name.isEmpty())
        return false;
    m_name = name;
    // The old engine goes first; a failed creation leaves no engine but keeps the new name.
    destroyEngine();
    m_engine = GetVectorgraphManager()->CreateEffect(name.toUtf8().constData());
    if (!m_engine)
        return false;
    // There is no force argument: an empty map leaves both the engine's defaults and m_params
    // untouched.
    if (!params.isEmpty()) {
        m_params = params;
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            m_engine->SetParam(it.key().toUtf8().constData(), it.value().value.d);
    }
    return true;
}

bool QVectorGraphEffectInfo::paramControlList(QList<MEDIA::paramControl>& list)
{
    IVectorgraphManager* registry = GetVectorgraphManager();
    if (!registry)
        return false;
    const QByteArray name = m_name.toUtf8();
    const int count = registry->GetEffectParamCount(name.constData());
    // Appends without clearing; the caller clears the list before collecting from each effect.
    for (int i = 0; i < count; ++i)
        list.append(describe(i, registry->GetEffectParamName(name.constData(), i),
                             registry->GetEffectParamMinValue(name.constData(), i),
                             registry->GetEffectParamMaxValue(name.constData(), i),
                             registry->GetEffectParamDefaultValue(name.constData(), i)));
    return true;
}

bool QVectorGraphEffectInfo::getParamValue(int index, MEDIA::valueData& value)
{
    IVectorgraphManager* registry = GetVectorgraphManager();
    // The name lookup needs only the registry, but the read also needs an engine; false if either
    // is missing.
    const char* param = registry ? registry->GetEffectParamName(m_name.toUtf8().constData(), index) : nullptr;
    if (!param || !m_engine)
        return false;
    value.type = 0;
    value.value.d = m_engine->GetParam(param);
    return true;
}

bool QVectorGraphEffectInfo::setParamValue(int index, MEDIA::valueData& value)
{
    IVectorgraphManager* registry = GetVectorgraphManager();
    if (!registry || !m_engine)
        return false;
    // An index the registry has no name for returns false without touching the engine.
    const char* param = registry->GetEffectParamName(m_name.toUtf8().constData(), index);
    if (!param)
        return false;
    return m_engine->SetParam(param, value.value.d);
}
