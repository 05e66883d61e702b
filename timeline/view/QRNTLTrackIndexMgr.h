#pragma once

class QRNTimeLineWgt;
class QTrackItemChunk;

// The number under which the user sees an ordinary track, and back to its source row. The
// structural tracks have negative numbers (-1 empty, -2 reverse-empty) or 0 (reverse).
class QRNTLTrackIndexMgr
{
public:
    explicit QRNTLTrackIndexMgr(QRNTimeLineWgt* timeLineWgt);

    int sourceToValidIndex(QTrackItemChunk* track);
    int validIndexToSourceRow(int index);

private:
    QRNTimeLineWgt* m_tlWgt;
};
