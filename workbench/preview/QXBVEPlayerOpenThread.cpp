/*
 * Opens the preview's media on a worker thread. Sources marked as disc or CD track get a player
 * created and opened directly by path at the requested size, and all other sources go through the
 * base open. A new player gets Player_InitDefaults, and after the base parameter setup the setting
 * runs openMediaInit on the open player. Both depend on setMediaInfoSetting, which the preview
 * widget calls before it starts an open.
 */
#include "workbench/preview/QXBVEPlayerOpenThread.h"

#include "media/analysis/QXBSrcVideoInfo.h"
#include "media/setting/QBaseVEMediaSetting.h"

QXBVEPlayerOpenThread::QXBVEPlayerOpenThread(QObject *parent) : QPlayerOpenThread(parent) {}

void QXBVEPlayerOpenThread::setPlayWgt(QXBVEPlayerWgt *widget)
{
    playWidget = widget;
}

void QXBVEPlayerOpenThread::setMediaInfoSetting(QBaseVEMediaSetting *setting)
{
    mediaSetting = setting;
}

CodecPlayer QXBVEPlayerOpenThread::creatOpenPlayer(const QString &path, unsigned int keySelector,
                                                   unsigned int width, unsigned int height)
{
    QXBSrcVideoInfo source;
    if (mediaSetting && mediaSetting->getSourceVideoFormat(source) && (source.m_isDisc || source.m_isCDTrack)) {
        CodecPlayer player = Player_Create(-1);
        // A zero result from the open counts as failure: the new player is released and null is
        // returned.
        if (player && Player_OpenFileSized(player, path.toUtf8().constData(), int(width), int(height), 0, 0) == 0) {
            Object_Release(player);
            return nullptr;
        }
        return player;
    }
    return QPlayerOpenThread::creatOpenPlayer(path, keySelector, width, height);
}

CodecPlayer QXBVEPlayerOpenThread::creatInitPlayer()
{
    CodecPlayer player = QPlayerOpenThread::creatInitPlayer();
    // Defaults apply only when the base created a player.
    if (player)
        Player_InitDefaults(player, 2, -1, 0, 0);
    return player;
}

void QXBVEPlayerOpenThread::initPlayerParam()
{
    QPlayerOpenThread::initPlayerParam();
    // The base parameters come first, then the setting's own initialisation.
    if (CodecPlayer player = getPlayer(); player && mediaSetting)
        mediaSetting->openMediaInit(player);
}

QSize QXBVEPlayerOpenThread::getVideoSize() const
{
    CodecPlayer player = getPlayer();
    // With no player or no video stream, the size is 0x0.
    if (!player || !Player_HasVideo(player))
        return QSize(0, 0);
    return QSize(Player_GetVideoWidth(player), Player_GetVideoHeight(player));
}

QSize QXBVEPlayerOpenThread::getAspectRatio() const
{
    CodecPlayer player = getPlayer();
    if (!player || !Player_HasVideo(player))
        return QSize(0, 0);
    return QSize(Player_GetDisplayWidth(player), Player_GetDisplayHeight(player));
}
