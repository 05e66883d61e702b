#pragma once

#include "media/player/QPlayerOpenThread.h"

#include <QSize>

class QBaseVEMediaSetting;
class QXBVEPlayerWgt;

// The preview's open thread: discs open directly by path, and the setting goes into the player
// once it is open.
class QXBVEPlayerOpenThread : public QPlayerOpenThread
{
    Q_OBJECT
public:
    explicit QXBVEPlayerOpenThread(QObject *parent = nullptr);

    void setPlayWgt(QXBVEPlayerWgt *widget);
    void setMediaInfoSetting(QBaseVEMediaSetting *setting);

    CodecPlayer creatOpenPlayer(const QString &path, unsigned int keySelector, unsigned int width,
                                unsigned int height) override;
    CodecPlayer creatInitPlayer() override;
    void initPlayerParam() override;

    QSize getVideoSize() const;
    QSize getAspectRatio() const;

private:
    QXBVEPlayerWgt *playWidget = nullptr;
    QBaseVEMediaSetting *mediaSetting = nullptr;
};
