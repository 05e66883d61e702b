/*
 * Plain accessors for the play mark and the filter flags. SetFileterValue replaces a key's earlier
 * flag, and GetFilterValue reads false for a key that was never set.
 */
#include "history/IHistoryChunk.h"

IHistoryChunk::IHistoryChunk(bool withMutex)
    : IBaseChunk(withMutex)
{
}

bool IHistoryChunk::IsPlay() const { return m_bIsPlay; }
void IHistoryChunk::SetIsPlay(bool playing) { m_bIsPlay = playing; }
bool IHistoryChunk::FiterKeyExists(QString key) const { return m_filterKeys.contains(key, Qt::CaseSensitive); }
void IHistoryChunk::SetFileterValue(QString key, bool flag) { m_filterValues.insert(key, flag); }
bool IHistoryChunk::GetFilterValue(QString key) const { return m_filterValues.value(key, false); }
