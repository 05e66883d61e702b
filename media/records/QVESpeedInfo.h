#pragma once

// Playback speed in percent (200 is twice as fast).
class QVESpeedInfo
{
public:
    QVESpeedInfo();
    virtual ~QVESpeedInfo();

    void reset();
    bool operator==(const QVESpeedInfo& other) const;
    bool operator!=(const QVESpeedInfo& other) const;

    // The speed to play and divide by: a stored 0 (or less) means unchanged, 100.
    int effectiveSpeed() const;
    static int effectiveSpeed(int storedSpeed);

    int m_speed; // kept as stored: files and peers may hold 0
};
