/*
 * Plain value type for one clip: its start and length, two signed trim offsets, a file path and a
 * media setting pointer. Every field starts at zero, empty or null. Copying copies the pointer and
 * leaves the setting shared, since the clip does not own it.
 */
#pragma once

#include <QString>
#include <QtGlobal>

class QBaseVEMediaSetting;

// One clip of a recording: the section that export keeps.
class QXBBaseMediaEditInfo
{
public:
    QXBBaseMediaEditInfo();

    // Compared with the record's duration in microseconds, and cut to the recording's end when the
    // kept length is summed.
    quint64 duration() const { return m_duration; }
    void setDuration(quint64 duration) { m_duration = duration; }
    // Microseconds from the start of the recording.
    quint64 startTime() const { return m_startTime; }
    void setStartTime(quint64 time) { m_startTime = time; }
    // Signed, unlike the start time and duration.
    qint64 trimLeftTime() const { return m_trimLeftTime; }
    void setTrimLeftTime(qint64 time) { m_trimLeftTime = time; }
    qint64 trimRightTime() const { return m_trimRightTime; }
    void setTrimRightTime(qint64 time) { m_trimRightTime = time; }
    QString filePath() const { return m_filePath; }
    void setFilePath(const QString& path) { m_filePath = path; }
    // Not owned.
    QBaseVEMediaSetting* mediaSetting() const { return m_mediaSetting; }
    void setMediaSetting(QBaseVEMediaSetting* setting) { m_mediaSetting = setting; }

private:
    quint64 m_duration = 0;
    quint64 m_startTime = 0;
    qint64 m_trimLeftTime = 0;
    qint64 m_trimRightTime = 0;
    QString m_filePath;
    QBaseVEMediaSetting* m_mediaSetting = nullptr;
};
