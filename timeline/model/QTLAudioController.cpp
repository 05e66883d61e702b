/*
 * Keeps a block's audio state in a private struct. Setters write the live values. savePressValue
 * copies volume and fades into the press copies, which the getters return when pressed is true.
 * The destructor deletes the waveform loader held at that time.
 */
#include "timeline/model/QTLAudioController.h"

#include "timeline/model/QBaseAudioRefreshObject.h"

struct QTLAudioController::Private
{
    // The live and press volumes both start at 0.5 and the fades at 0. A getter asked for press
    // values before any savePressValue returns these defaults.
    double volume = 0.5;
    qint64 fadeIn = 0;
    qint64 fadeOut = 0;
    double pressVolume = 0.5;
    qint64 pressFadeIn = 0;
    qint64 pressFadeOut = 0;
    bool mute = false;
    QMediaBlockChunk* block = nullptr;
    bool activeVolume = false;
    QBaseAudioRefreshObject* loader = nullptr;
    bool fadeShow = false;
};

QTLAudioController::QTLAudioController(QMediaBlockChunk* block)
    : d(new Private)
{
    d->block = block;
}

QTLAudioController::~QTLAudioController() { delete d->loader; }

void QTLAudioController::setAudioVolume(double volume) { d->volume = volume; }
double QTLAudioController::getAudioVolume(bool pressed) { return pressed ? d->pressVolume : d->volume; }
void QTLAudioController::setFadeInTime(qint64 length) { d->fadeIn = length; }
qint64 QTLAudioController::getFadeInTime(bool pressed) { return pressed ? d->pressFadeIn : d->fadeIn; }
void QTLAudioController::setFadeOutTime(qint64 length) { d->fadeOut = length; }
qint64 QTLAudioController::getFadeOutTime(bool pressed) { return pressed ? d->pressFadeOut : d->fadeOut; }

// Only these three values are saved at a press; mute and the two drawing states have no press
// copy.
void QTLAudioController::savePressValue()
{
    d->pressVolume = d->volume;
    d->pressFadeIn = d->fadeIn;
    d->pressFadeOut = d->fadeOut;
}

void QTLAudioController::setAudioMute(bool mute) { d->mute = mute; }
bool QTLAudioController::getAudioMute() { return d->mute; }
void QTLAudioController::setActiveVolume(bool active) { d->activeVolume = active; }
bool QTLAudioController::getActiveVolume() { return d->activeVolume; }
void QTLAudioController::setFadeShow(bool show) { d->fadeShow = show; }
bool QTLAudioController::getFadeShow() { return d->fadeShow; }
// Whoever replaces a loader has dealt with the old one; the controller deletes the one it holds.
void QTLAudioController::setMediaRefreshObject(QBaseAudioRefreshObject* loader) { d->loader = loader; }
QBaseAudioRefreshObject* QTLAudioController::getMediaRefreshObject() { return d->loader; }
