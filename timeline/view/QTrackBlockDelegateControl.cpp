/*
 * Supplies the default block colours: each one is read from the attached block painter's palette,
 * or is a fixed colour when no painter is attached; the default small icon is always null.
 */
#include "timeline/view/QTrackBlockDelegateControl.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/view/QTrackBlockDelegate.h"

QTrackBlockDelegateControl::~QTrackBlockDelegateControl() = default;

void QTrackBlockDelegateControl::setTrackBlockDelegate(QTrackBlockDelegate* delegate) { m_delegate = delegate; }

QColor QTrackBlockDelegateControl::mediaBlockBgColor(QMediaBlockChunk*)
{
    if (!m_delegate)
        return QColor(42, 49, 55);
    return m_delegate->palette().color(QPalette::Active, QPalette::Window);
}

QColor QTrackBlockDelegateControl::mediaBlockTextColor(QMediaBlockChunk* block)
{
    if (!m_delegate)
        return QColor(167, 177, 183);
    // A block carrying the editing sign takes the Inactive WindowText colour, and any other block
    // the Active one.
    const bool editing = block && block->getEditingSign();
    return m_delegate->palette().color(editing ? QPalette::Inactive : QPalette::Active, QPalette::WindowText);
}

QColor QTrackBlockDelegateControl::mediaBlockFrameColor(QMediaBlockChunk* block)
{
    // A null block gets the fixed frame colour too, because blockFrameColor is only asked about
    // real blocks.
    if (!m_delegate || !block)
        return QColor(53, 60, 65);
    return m_delegate->blockFrameColor(block);
}

QImage* QTrackBlockDelegateControl::mediaBlockSmallIcon(QMediaBlockChunk*) { return nullptr; }
