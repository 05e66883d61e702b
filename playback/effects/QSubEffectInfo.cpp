/*
 * Wraps one subtitle text effect engine, created by name from the sub manager that GetSubManager
 * returns for the effect's kind. Parameter access goes by index, which the manager's registry
 * turns into the effect's parameter name. Values travel as valueData's d member. The engine is
 * destroyed when replaced and in the destructor.
 */
#include "playback/effects/QSubEffectInfo.h"

#include "playback/effects/EffectEngines.h"

QSubEffectInfo::~QSubEffectInfo()
{
    destroyEngine();
}

int QSubEffectInfo::subEffectManagerType()
{
    return effectType() == MEDIA::HeadTailEffect ? 1 : 0;
}

void QSubEffectInfo::destroyEngine()
{
    // Uses effectType directly rather than the virtual subEffectManagerType, so an override of
    // that does not change which manager destroys the engine.
    if (m_engine)
        GetSubManager(effectType() == MEDIA::HeadTailEffect ? 1 : 0)->DestroyEffect(m_engine);
    m_engine = nullptr;
}

bool QSubEffectInfo::creatObject(QString name, QMap<QString, MEDIA::valueData> params, int force)
{
    if (name.isEmpty())
        return false;
    m_name = name;
    // The old engine goes first; if creation then fails, no engine remains but m_name already
    // holds the new name.
    destroyEngine();
    m_engine = GetSubManager(subEffectManagerType())
                   ->CreateEffect(name.toUtf8().constData(), SubtitleEffect::EffectUsingType_Both);
    if (!m_engine)
        return false;
    // Each entry is set on the engine by key name. An empty map with a zero force leaves both the
    // engine's defaults and m_params as they were.
    if (!params.isEmpty() || force) {
        m_params = params;
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            m_engine->SetParam(it.key().toUtf8().constData(), it.value().value.d);
    }
    return true;
}

bool QSubEffectInfo::paramControlList(QList<MEDIA::paramControl>& list)
{
    ISubManager* registry = GetSubManager(subEffectManagerType());
    if (!registry)
        return false;
    const QByteArray name = m_name.toUtf8();
    const int count = registry->GetEffectParamCount(name.constData());
    // Appends to the list without clearing it; QThirdEffectManager clears it before collecting.
    for (int i = 0; i < count; ++i)
        list.append(describe(i, registry->GetEffectParamName(name.constData(), i),
                             registry->GetEffectParamMinValue(name.constData(), i),
                             registry->GetEffectParamMaxValue(name.constData(), i),
                             registry->GetEffectParamDefaultValue(name.constData(), i)));
    return true;
}

bool QSubEffectInfo::getParamValue(int index, MEDIA::valueData& value)
{
    ISubManager* registry = GetSubManager(subEffectManagerType());
    const char* param = registry ? registry->GetEffectParamName(m_name.toUtf8().constData(), index) : nullptr;
    if (!param || !m_engine)
        return false;
    // Type 0 marks the double carried in value.d.
    value.type = 0;
    value.value.d = m_engine->GetParam(param);
    return true;
}

bool QSubEffectInfo::setParamValue(int index, MEDIA::valueData& value)
{
    ISubManager* registry = GetSubManager(subEffectManagerType());
    if (!registry || !m_engine)
        return false;
    const char* param = registry->GetEffectParamName(m_name.toUtf8().constData(), index);
    if (!param)
        return false;
    return m_engine->SetParam(param, value.value.d);
}
