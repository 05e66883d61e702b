#pragma once

#include <QList>

namespace RN_MEDIA_COM {
class QSubMediaSetting;
}

// A reference-counted list of one kind of overlay record. A job fills one output item
// per record with refreshMediaConfig, after selecting that item.
class QBaseSubMediaManager
{
public:
    QBaseSubMediaManager();
    QBaseSubMediaManager(const QBaseSubMediaManager&) = delete;
    QBaseSubMediaManager& operator=(const QBaseSubMediaManager&) = delete;

    virtual void clearMedia();
    // A new record of the manager's kind, appended and returned for the caller to fill.
    virtual RN_MEDIA_COM::QSubMediaSetting* addMedia();
    virtual RN_MEDIA_COM::QSubMediaSetting* findMedia(int index);
    virtual int mediaCount();
    // Pushes the record into the output item selected last.
    virtual void refreshMediaConfig(void* param, RN_MEDIA_COM::QSubMediaSetting* setting);
    // Takes ownership of the record.
    virtual void addSubMedia(RN_MEDIA_COM::QSubMediaSetting* setting);

    void addRef();
    // The last release deletes the manager with its records.
    void release();
    void releaseSetting();

protected:
    virtual ~QBaseSubMediaManager();

    QList<RN_MEDIA_COM::QSubMediaSetting*> m_items;
    int m_refCount;
};
