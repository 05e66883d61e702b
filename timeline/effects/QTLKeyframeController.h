#pragma once

class QTLMediaChunk;

// A media block's keyframes.
class QTLKeyframeController
{
public:
    explicit QTLKeyframeController(QTLMediaChunk* block);
    virtual ~QTLKeyframeController();

    QTLKeyframeController(const QTLKeyframeController&) = delete;
    QTLKeyframeController& operator=(const QTLKeyframeController&) = delete;

    void copyKeyframeData(QTLKeyframeController* source);

private:
    QTLMediaChunk* m_block;
};
