#pragma once

#include <QColor>

class QImage;
class QMediaBlockChunk;
class QTrackBlockDelegate;

// The host's say over single blocks' colours and small icon. The base answers from the block
// painter it is attached to. The painter does not own it.
class QTrackBlockDelegateControl
{
public:
    QTrackBlockDelegateControl() = default;
    virtual ~QTrackBlockDelegateControl();

    virtual QColor mediaBlockBgColor(QMediaBlockChunk* block);
    virtual QColor mediaBlockTextColor(QMediaBlockChunk* block);
    virtual QColor mediaBlockFrameColor(QMediaBlockChunk* block);
    // A non-null image puts the block into small-icon mode.
    virtual QImage* mediaBlockSmallIcon(QMediaBlockChunk* block);

    void setTrackBlockDelegate(QTrackBlockDelegate* delegate);
    QTrackBlockDelegate* trackBlockDelegate() const { return m_delegate; }

private:
    QTrackBlockDelegate* m_delegate = nullptr;
};
