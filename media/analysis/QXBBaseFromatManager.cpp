/*
 * Creates the owned subject and setting on first use, links them in InitSubject and attaches the
 * manager as an observer; the destructor detaches it before deleting both.
 */
#include "media/analysis/QXBBaseFromatManager.h"

#include "media/analysis/QXBBaseFormatSetting.h"
#include "media/analysis/QXBFormatSettingSubject.h"

QXBBaseFromatManager::QXBBaseFromatManager(QObject* parent)
    : QObject(parent)
    , QXBFormatSettingObserver(nullptr)
    , m_formatSubject(nullptr)
    , m_formatSetting(nullptr)
{
}

// The manager lives as long as the program; whatever still follows its subject then
// must be gone with it.
QXBBaseFromatManager::~QXBBaseFromatManager()
{
    // Detaching before the deletes means the subject no longer points at this manager while it is
    // torn down.
    if (m_formatSubject)
        m_formatSubject->detach(this);
    delete m_formatSubject;
    delete m_formatSetting;
}

QXBFormatSettingSubject* QXBBaseFromatManager::fromatObserverSubject()
{
    if (!m_formatSubject)
        m_formatSubject = new QXBFormatSettingSubject;
    return m_formatSubject;
}

QXBBaseFormatSetting* QXBBaseFromatManager::getFormatSetting()
{
    if (!m_formatSetting)
        m_formatSetting = createFormatSetting();
    return m_formatSetting;
}

void QXBBaseFromatManager::InitSubject()
{
    QXBFormatSettingSubject* formatSubject = fromatObserverSubject();
    if (!formatSubject)
        return;
    formatSubject->setFormatSetting(getFormatSetting());
    formatSubject->attach(this);
}
