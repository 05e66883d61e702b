#pragma once

#include "playback/media/QBaseObserverSubject.h"

class QBaseMediaSettings;
class QMediaBlockChunk;
class QTrackMediaDelegate;

// A subject standing for one timeline block; observers read the block's live settings
// through the media delegate.
class QMediaChunkSubject : public QBaseObserverSubject
{
public:
    virtual void setMediaDelegate(QTrackMediaDelegate* delegate) { m_delegate = delegate; }
    // Stores the block and notifies every observer, even when it is the same block.
    virtual void setMediaChunk(QMediaBlockChunk* block);
    virtual QMediaBlockChunk* getMediaChunk() { return m_block; }
    // Null until both the delegate and the block are set.
    virtual QBaseMediaSettings* getMediaSettings();

    void setKeyframeEditState(bool editing) { m_keyframeEditing = editing; }
    bool getKeyframeEditState() const { return m_keyframeEditing; }

private:
    QMediaBlockChunk* m_block = nullptr;
    QTrackMediaDelegate* m_delegate = nullptr;
    bool m_keyframeEditing = false;
};
