/*
 * Wraps one text background engine, created by name from the text background manager and destroyed
 * when replaced or in the destructor. Its parameter calls change nothing and report success.
 */
#include "playback/effects/QTextBgEffectInfo.h"

#include "effects/subtitle/ITextBackgoundEff.h"
#include "playback/effects/EffectEngines.h"

QTextBgEffectInfo::~QTextBgEffectInfo()
{
    destroyEngine();
}

void QTextBgEffectInfo::destroyEngine()
{
    if (m_engine)
        GetTextBackgoundManager()->DestroyEffect(m_engine);
    m_engine = nullptr;
}

bool QTextBgEffectInfo::creatObject(QString name, QMap<QString, MEDIA::valueData> params)
{
    if (name.isEmpty())
        return false;
    m_name = name;
    // The old engine goes first; a failed creation leaves no engine but keeps the new name.
    destroyEngine();
    m_engine = GetTextBackgoundManager()->CreateEffect(name.toUtf8().constData());
    if (!m_engine)
        return false;
    // Backgrounds keep their parameters for the record only: the engine takes none.
    if (!params.isEmpty())
        m_params = params;
    return true;
}

// The list stays as it was: backgrounds add no entries to QThirdEffectManager's combined list.
bool QTextBgEffectInfo::paramControlList(QList<MEDIA::paramControl>&) { return true; }
bool QTextBgEffectInfo::getParamValue(int, MEDIA::valueData&) { return true; }
bool QTextBgEffectInfo::setParamValue(int, MEDIA::valueData&) { return true; }
