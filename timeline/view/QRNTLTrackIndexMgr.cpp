/*
 * Converts between the number a user sees for a track and its source row, reading the timeline's
 * reverse mode and whether its empty and reverse-empty tracks are hidden at the moment of each
 * call, so a number only matches the flags it was computed under.
 */
#include "timeline/view/QRNTLTrackIndexMgr.h"

#include "timeline/model/QTrackItemChunk.h"
#include "timeline/view/QRNTimeLineWgt.h"

QRNTLTrackIndexMgr::QRNTLTrackIndexMgr(QRNTimeLineWgt* timeLineWgt)
    : m_tlWgt(timeLineWgt)
{
}

int QRNTLTrackIndexMgr::sourceToValidIndex(QTrackItemChunk* track)
{
    if (!track || !m_tlWgt)
        return -3;
    if (track->getIsReverseTrack())
        return 0;
    if (track->getIsReverseEmptyTrack())
        return -2;
    if (track->getIsEmptyTrack())
        return -1;
    const int id = track->GetID();
    const bool reverseEmptyShown = !m_tlWgt->isEmptyReverseTrackHide();
    if (m_tlWgt->getIsReverse())
        return reverseEmptyShown ? id - 1 : id;
    return reverseEmptyShown ? id : id + 1;
}

int QRNTLTrackIndexMgr::validIndexToSourceRow(int index)
{
    if (!m_tlWgt)
        return -1;
    const bool reverse = m_tlWgt->getIsReverse();
    const bool reverseEmptyShown = !m_tlWgt->isEmptyReverseTrackHide();
    switch (index) {
    case -2:
        if (!reverseEmptyShown)
            return -1;
        return reverse ? 1 : 0;
    case -1:
        return m_tlWgt->isEmptyTrackHide() ? -1 : m_tlWgt->trackItemCount() - 1;
    case 0:
        return reverse ? 0 : -1;
    default:
        // In reverse mode with the reverse-empty track shown, source rows 0 and 1 hold the reverse
        // and reverse-empty tracks, so shown number 1 maps to source row 2; with it hidden, number
        // 1 maps to row 1.
        if (reverse)
            return reverseEmptyShown ? index + 1 : index;
        return reverseEmptyShown ? index : index - 1;
    }
}
