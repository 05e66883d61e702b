#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>

// Finds the sections of sound in a media file: decodes its audio frame by frame,
// joins the sound between silences into sections, drops those shorter than a minimum,
// snaps sections near the ends to the ends and merges sections closer than a join
// distance. Progress runs from 0 to 100; the finish signal comes in every case, with
// no sections when the file has no sound or the scan was stopped.
class QMediaSilenceDetectionThread : public QThread
{
    Q_OBJECT

public:
    explicit QMediaSilenceDetectionThread(QObject* parent = nullptr);
    ~QMediaSilenceDetectionThread() override;

    bool getIsProgressing() const { return m_inProgress; }
    // Start and end of each section in turn, in microseconds; read after the finish signal.
    void getValidSection(QList<qint64>& sections) const;

signals:
    void emitProgress(int percent);
    void emitFinish();

public slots:
    // Times in microseconds.
    bool startDetect(QString path, qlonglong joinDistance, qlonglong minimumLength);
    void stopDetect();

protected:
    void run() override;

private:
    QList<qint64> scan(void* player, qint64 duration, qint64* endTime);
    QList<qint64> merge(QList<qint64> candidates, qint64 endTime) const;

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_inProgress{false};
    QString m_path;
    qint64 m_joinDistance = 0;
    qint64 m_minimumLength = 0;
    mutable QMutex m_mutex; // m_sections
    QList<qint64> m_sections;
};
