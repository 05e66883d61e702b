/*
 * Holds the range, width and speed sections a waveform run works on, and restarts the thread when
 * they change. startRefresh compares a new request with the stored one; on a change it stops any
 * run, resets the column buffer, progress and data, and starts again. The base run does nothing;
 * derived loaders fill the columns.
 */
#include "timeline/model/QBaseAudioRefreshObject.h"

#include "timeline/effects/QTLSpeedRateController.h"
#include "timeline/model/QMediaBlockChunk.h"

#include <algorithm>
#include <cstdlib>

QBaseAudioRefreshObject::QBaseAudioRefreshObject(QMediaBlockChunk* block, QObject* parent)
    : QThread(parent)
    , m_block(block)
{
}

QBaseAudioRefreshObject::~QBaseAudioRefreshObject() { delete[] m_columns; }

QList<QTLSpeedRateInfo> QBaseAudioRefreshObject::currentSpeedSections()
{
    if (!m_block)
        return {};
    QTLSpeedRateController* speed = m_block->getSpeedRateController();
    if (!speed || !speed->getIsSpeedEnable())
        return {};
    return speed->getMultiSpeedRate();
}

void QBaseAudioRefreshObject::startRefresh(qint64 startTime, qint64 duration, int width, qint64 timePerPixel)
{
    const QList<QTLSpeedRateInfo> sections = currentSpeedSections();
    // A width change of one pixel is ignored, so 400 after 401 with the same range keeps the run.
    // Any change in the speed sections forces a new run.
    if (startTime == m_start && duration == m_duration && std::llabs(m_width - width) <= 1 && sections == m_speedSections)
        return;
    stopRefresh();
    m_start = startTime;
    m_duration = duration;
    m_width = width;
    m_timePerPixel = timePerPixel;
    if (sections != m_speedSections)
        m_speedSections = sections;
    delete[] m_columns;
    // One zeroed float per pixel column; a negative width gives an empty buffer.
    m_columns = new float[size_t(qMax(width, 0))]();
    m_stop = false;
    m_progress = 0;
    m_data.clear();
    start(QThread::InheritPriority);
}

bool QBaseAudioRefreshObject::stopRefresh()
{
    if (isRunning()) {
        m_stop = true;
        // m_stop is atomic so the running thread sees it. wait blocks until run returns, so no
        // thread is running when the caller goes on to reset the buffers.
        wait();
    }
    return true;
}

void QBaseAudioRefreshObject::restartRefreh()
{
    stopRefresh();
    m_stop = false;
    m_progress = 0;
    // m_columns holds m_width floats from the last startRefresh, so this clears exactly those.
    if (m_columns)
        std::fill(m_columns, m_columns + m_width, 0.0f);
    m_data.clear();
    start(QThread::InheritPriority);
}

void QBaseAudioRefreshObject::refreshChunkData() {}
float* QBaseAudioRefreshObject::getAudioData(int&) { return nullptr; }
void QBaseAudioRefreshObject::getAudioData(QVector<audioDataRatio>& data) { data.clear(); }
bool QBaseAudioRefreshObject::isStoped() { return m_stop; }
QBaseAudioRefreshObject::AudioWavePolicy QBaseAudioRefreshObject::audioWavePolicy() { return m_policy; }
void QBaseAudioRefreshObject::setAudioWavePolicy(AudioWavePolicy policy) { m_policy = policy; }
void QBaseAudioRefreshObject::run() {}
