#pragma once

#include <vector>

class QTLMediaChunk;
class QTimeSignInfo;

// A media block's in-block markers, in the order they were added. It owns the records.
class QTLMediaSignController
{
public:
    explicit QTLMediaSignController(QTLMediaChunk* block);
    virtual ~QTLMediaSignController();

    QTLMediaSignController(const QTLMediaSignController&) = delete;
    QTLMediaSignController& operator=(const QTLMediaSignController&) = delete;

    void releaseAll();
    // The live list: the marker filter reads it and appends to it.
    std::vector<QTimeSignInfo*>* signList();
    // Replaces the markers by copies of the given ones; null changes nothing.
    void setSignList(std::vector<QTimeSignInfo*>* signs);
    void copySignData(QTLMediaSignController* source);
    // Takes the marker out of the list without deleting it; false when it was not there.
    bool eraseSign(QTimeSignInfo* sign);

private:
    QTLMediaChunk* m_block;
    std::vector<QTimeSignInfo*> m_signs;
};
