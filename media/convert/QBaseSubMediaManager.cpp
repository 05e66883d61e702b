/*
 * Keeps an owned list of overlay records behind a reference count; the records are deleted by
 * clearMedia, releaseSetting or destruction.
 */
#include "media/convert/QBaseSubMediaManager.h"

#include "media/convert/QSubMediaSetting.h"

// The creator holds the first reference, so a new manager needs one release to be deleted.
QBaseSubMediaManager::QBaseSubMediaManager()
    : m_refCount(1)
{
}

QBaseSubMediaManager::~QBaseSubMediaManager()
{
    releaseSetting();
}

void QBaseSubMediaManager::clearMedia()
{
    releaseSetting();
}

void QBaseSubMediaManager::releaseSetting()
{
    qDeleteAll(m_items);
    m_items.clear();
}

RN_MEDIA_COM::QSubMediaSetting* QBaseSubMediaManager::addMedia()
{
    return nullptr;
}

RN_MEDIA_COM::QSubMediaSetting* QBaseSubMediaManager::findMedia(int index)
{
    // An index out of range gives null, e.g. index 2 when there are two records.
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.at(index);
}

int QBaseSubMediaManager::mediaCount()
{
    return m_items.size();
}

void QBaseSubMediaManager::refreshMediaConfig(void*, RN_MEDIA_COM::QSubMediaSetting*) {}

void QBaseSubMediaManager::addSubMedia(RN_MEDIA_COM::QSubMediaSetting* setting)
{
    if (setting)
        m_items.append(setting);
}

void QBaseSubMediaManager::addRef()
{
    ++m_refCount;
}

void QBaseSubMediaManager::release()
{
    if (--m_refCount == 0)
        delete this;
}
