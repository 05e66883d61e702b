/*
 * Helpers shared by the preview tests. One loads a clip's first program into a setting and gives
 * it a fixed centred crop. The other replays a whole mouse drag on a crop border frame: hover,
 * press, move and release, in that order.
 */
#pragma once

#include "media/analysis/QVEBaseMediaAnalyzer.h"
#include "media/analysis/QXBSrcVideoInfo.h"
#include "media/records/QBaseVEMediaInfo.h"
#include "media/setting/QBaseVEMediaSetting.h"
#include "workbench/preview/QRNBaseCropBorderFrame.h"

#include <QApplication>
#include <QMouseEvent>

// A setting of the clip's first program with the crop (0.25, 0.25, 0.5, 0.5) in `fitMode`,
// its aspect taken as `aspectType` says.
inline bool loadCroppedClip(QBaseVEMediaSetting &setting, const QString &clip, int fitMode, int aspectType = 0)
{
    QVEBaseMediaAnalyzer analyzer(clip, nullptr);
    QXBSrcVideoInfo source;
    QBaseVEMediaInfo info;
    // If either analysis fails, the function returns false before the setting is touched.
    if (!analyzer.getSrcVideoInfo(source, 0) || !analyzer.getVEMediaInfo(info, 0))
        return false;
    if (!setting.setSourceVideoFormat(source) || !setting.setVideoMediaInfo(info, true))
        return false;
    // The unchanged info has already been stored under true, so only the copy stored under false
    // gets the crop: a quarter in from the left and top, half the picture each way, e.g. 160, 90,
    // 320 by 180 on a 640 by 360 clip.
    info.m_cropInfo.m_cropLeft = info.m_cropInfo.m_cropTop = 0.25;
    info.m_cropInfo.m_cropWidth = info.m_cropInfo.m_cropHeight = 0.5;
    info.m_cropInfo.m_fitMode = fitMode;
    info.m_cropInfo.m_aspectType = aspectType;
    return setting.setVideoMediaInfo(info, false);
}

// Drives the crop frame with the mouse as a user does: hover, press, move, release.
inline void dragOnFrame(QRNBaseCropBorderFrame *frame, const QPoint &from, const QPoint &to)
{
    auto send = [frame](QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), QPointF(frame->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(frame, &event);
    };
    // The button-less move lets the frame find the edge or corner under the cursor before the
    // press.
    send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}
