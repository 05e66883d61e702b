#pragma once

#include <QtGlobal>

#include <memory>

class QBaseAudioRefreshObject;
class QMediaBlockChunk;

// A media block's volume (0.5 is the unchanged level), fade lengths with the values saved at
// a press, mute, two drawing states and its waveform loader, which it deletes.
class QTLAudioController
{
public:
    explicit QTLAudioController(QMediaBlockChunk* block);
    virtual ~QTLAudioController();

    QTLAudioController(const QTLAudioController&) = delete;
    QTLAudioController& operator=(const QTLAudioController&) = delete;

    void setAudioVolume(double volume);
    double getAudioVolume(bool pressed);
    void setFadeInTime(qint64 length);
    qint64 getFadeInTime(bool pressed);
    void setFadeOutTime(qint64 length);
    qint64 getFadeOutTime(bool pressed);
    void savePressValue();
    void setAudioMute(bool mute);
    bool getAudioMute();
    void setActiveVolume(bool active);
    bool getActiveVolume();
    void setFadeShow(bool show);
    bool getFadeShow();
    void setMediaRefreshObject(QBaseAudioRefreshObject* loader);
    QBaseAudioRefreshObject* getMediaRefreshObject();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
