#pragma once

#include "widgets/views/IBaseChunk.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The part of a history row that any history list needs: whether it is the one playing, and
// per-key filter flags for hosts that filter by their own keys.
class IHistoryChunk : public IBaseChunk
{
public:
    explicit IHistoryChunk(bool withMutex = false);

    bool IsPlay() const;
    void SetIsPlay(bool playing);
    bool FiterKeyExists(QString key) const;
    void SetFileterValue(QString key, bool flag);
    bool GetFilterValue(QString key) const;

private:
    bool m_bIsPlay = false;
    QStringList m_filterKeys;
    QMap<QString, bool> m_filterValues;
};
