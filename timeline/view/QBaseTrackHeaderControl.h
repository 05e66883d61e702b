#pragma once

#include <QColor>
#include <QImage>

class QTrackItemChunk;

// The host's say in a track header row: a fallback icon and the last word on its background.
// Reference counted: the creator holds the first reference, the last release deletes.
class QBaseTrackHeaderControl
{
public:
    QBaseTrackHeaderControl();

    QBaseTrackHeaderControl(const QBaseTrackHeaderControl&) = delete;
    QBaseTrackHeaderControl& operator=(const QBaseTrackHeaderControl&) = delete;

    virtual QImage trackImage(QTrackItemChunk* track);
    // Leaves the colour as it is unless the host wants another.
    virtual void trackBgColor(QTrackItemChunk* track, QColor& color);

    void addRef();
    void release();

protected:
    virtual ~QBaseTrackHeaderControl();

private:
    int m_refCount = 1;
};
