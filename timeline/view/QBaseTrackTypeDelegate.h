#pragma once

#include <QString>

// The host's list of track types offered by the track header's type button. Reference
// counted: the creator holds the first reference, the last release deletes.
class QBaseTrackTypeDelegate
{
public:
    QBaseTrackTypeDelegate();

    QBaseTrackTypeDelegate(const QBaseTrackTypeDelegate&) = delete;
    QBaseTrackTypeDelegate& operator=(const QBaseTrackTypeDelegate&) = delete;

    virtual int count();
    // The id of the type at a menu position.
    virtual int typeId(int index);
    virtual QString typeName(int id);
    // An image file path.
    virtual QString typeIcon(int id);

    void addRef();
    void release();

protected:
    virtual ~QBaseTrackTypeDelegate();

private:
    int m_refCount = 1;
};
