#pragma once

#include "timeline/effects/QTLSpeedRateInfo.h"

#include <QList>
#include <QtGlobal>

class QTLMediaChunk;

// A block's speed sections in play order and the source trims they give. The source
// durations add up to the block's source duration, the play durations to the played span
// (trims, duration, less the right-append length).
class QTLSpeedRateController
{
public:
    explicit QTLSpeedRateController(QTLMediaChunk* block);
    virtual ~QTLSpeedRateController();

    QTLSpeedRateController(const QTLSpeedRateController&) = delete;
    QTLSpeedRateController& operator=(const QTLSpeedRateController&) = delete;

    // Virtual operations in slot order.
    // The block duration while nothing is stored.
    virtual qint64 getSrcTrimDuration();
    virtual qint64 getSrcTrimStartTime();
    virtual qint64 getSrcTrimRightTime();
    // A stretchable block has no speed.
    virtual bool getIsSpeedEnable();
    virtual bool getSpeedIsChange();
    virtual void setSrcTrimDuration(qint64 duration);
    virtual void setSrcTrimStartTime(qint64 start);
    virtual void setSrcTrimRightTime(qint64 right);

    void synchroMediaTime();
    void setSelectSection(qint64 sectionStart);
    qint64 getSelectSection();
    // The play duration of the first section, made from the whole source at the block's
    // duration when there is none.
    qint64 getSpeedRateTime();
    void setSpeedRateTime(qint64 time);
    qint64 getSpeedRateAllTime();
    void setMultiSpeedRate(QList<QTLSpeedRateInfo>& sections);
    // A copy of the sections, made from the whole source over the played span when there are
    // none.
    QList<QTLSpeedRateInfo> getMultiSpeedRate();
    bool isInitSpeedRate();
    void copySpeedRateData(QTLSpeedRateController* source);

private:
    QTLMediaChunk* m_block;
    qint64 m_srcTrimDuration = 0;
    qint64 m_srcTrimStart = 0;
    qint64 m_srcTrimRight = 0;
    QList<QTLSpeedRateInfo> m_sections;
    qint64 m_selectSection = -1;
};
