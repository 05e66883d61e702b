#pragma once

class QTLMediaChunk;

// A media block's in-block markers.
class QTLMediaSignController
{
public:
    explicit QTLMediaSignController(QTLMediaChunk* block);
    virtual ~QTLMediaSignController();

    QTLMediaSignController(const QTLMediaSignController&) = delete;
    QTLMediaSignController& operator=(const QTLMediaSignController&) = delete;

    void copySignData(QTLMediaSignController* source);

private:
    QTLMediaChunk* m_block;
};
