#pragma once

#include <QList>
#include <QObject>

class QMediaBlockChunk;

// The preset blocks that play before (front) and after (back) the main media; it owns them.
// Reference counted: the release that reaches 0 deletes it.
class QPresetMediaDelegate : public QObject
{
    Q_OBJECT

public:
    explicit QPresetMediaDelegate(QObject* parent = nullptr);
    ~QPresetMediaDelegate() override;

    void addRef() { ++m_refCount; }
    void release();

    void appendFront(QMediaBlockChunk* block) { m_front.append(block); }
    void appendBack(QMediaBlockChunk* block) { m_back.append(block); }
    // Takes the block out of both lists; false when it was in neither.
    bool remove(QMediaBlockChunk* block) { return m_front.removeOne(block) | m_back.removeOne(block); }
    const QList<QMediaBlockChunk*>& frontList() const { return m_front; }
    const QList<QMediaBlockChunk*>& backList() const { return m_back; }
    // Add to the counters (never reset first) one image per block with its image layer on and
    // one audio per block with an audio layer object.
    void getFrontCount(int& imageCount, int& audioCount);
    void getBackCount(int& imageCount, int& audioCount);
    void deleteAll();

private:
    QList<QMediaBlockChunk*> m_front;
    QList<QMediaBlockChunk*> m_back;
    int m_refCount = 1;
};
