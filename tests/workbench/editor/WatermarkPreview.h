// A playing preview of a media setting's watermarks: a blank 320 x 180 composition with a red
// picture watermark of 64 x 36 pixels at (40, 45) and a painted text turned by 30 degrees,
// the setting pushed into it on every change, and its frames kept as pictures.
#pragma once

#include "media/analysis/QXBSrcVideoInfo.h"
#include "media/player/QBaseMediaWKParam.h"
#include "media/player/QMediaFormatInfo.h"
#include "media/player/QWatermarkPlayWidget.h"
#include "media/records/QVEMediaSettingSubject.h"
#include "platform/codec/Codrava.h"
#include "workbench/editor/QRNVEBaseWKGestureSubject.h"

#include <QImage>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>

class WatermarkPreview {
public:
    // The same size is used for the composition format, the source video and the gesture preview,
    // so watermark fractions mean the same pixels in all three.
    static constexpr int Width = 320;
    static constexpr int Height = 180;

    // The logo is written into the temporary directory first; if the directory is invalid or
    // saving fails, the constructor returns before any player setup.
    WatermarkPreview()
    {
        QImage logo(64, 36, QImage::Format_ARGB32);
        logo.fill(Qt::red);
        const QString logoPath = m_dir.filePath("logo.png");
        if (!m_dir.isValid() || !logo.save(logoPath))
            return;

        QMediaFormatInfo format;
        format.mVframeFormat = 30;
        format.mVwidth = Width;
        format.mVheight = Height;
        format.mBackColor = QColor(0x20, 0x30, 0x40);
        view.setMediaFormatInfo(format);
        QBaseMediaWKParam request;
        request.duration = 60 * 1000000LL;
        view.setWkPlayFile(&request);
        // The preview itself is the callback context, so the destructor stops playback and
        // unregisters the callback before the object goes away.
        Player_SetFrameCallback(view.compositionPlayer(), &WatermarkPreview::take, this);

        QXBSrcVideoInfo source;
        source.m_width = Width;
        source.m_height = Height;
        setting.setSourceVideoFormat(source);
        QBaseVEMediaInfo info;
        QVEImageWatermarkInfo &picture = info.m_watermarkInfo.m_imageWatermark;
        picture.m_imagePath = logoPath;
        picture.m_opacity = 100;
        // As fractions of 320 x 180: 0.125·320 = 40, 0.25·180 = 45, 0.2·320 = 64 and 0.2·180 = 36,
        // which puts the logo at its own pixel size at (40, 45).
        picture.m_posX = 0.125;
        picture.m_posY = 0.25;
        picture.m_width = 0.2;
        picture.m_height = 0.2;
        picture.m_sizeInitialised = true;
        picture.m_alignment = -1;
        QVETextWatermarkInfo &text = info.m_watermarkInfo.m_textImageWatermark.m_textInfo;
        text.m_text = "mark";
        text.m_opacity = 100;
        text.m_textColor = 0xFFFFFFFF;
        text.m_fontSize = 24;
        text.m_posX = 0.55;
        text.m_posY = 0.6;
        text.m_angle = 30;
        text.m_alignment = -1;
        info.m_watermarkInfo.m_textDataActive = true;
        // The same info is stored under both flag values; record reads back the false one.
        setting.setVideoMediaInfo(info, false);
        setting.setVideoMediaInfo(info, true);

        // The pusher needs its player before it is attached, and both observers are attached
        // before setMediaSetting hands them the setting.
        pusher.player = view.compositionPlayer();
        settingSubject.attach(&pusher);
        settingSubject.attach(&items);
        settingSubject.setMediaSetting(&setting);
        items.setPlayPreviewWH(Width, Height);
        view.OnPlay();
    }

    ~WatermarkPreview()
    {
        view.OnStop();
        Player_SetFrameCallback(view.compositionPlayer(), nullptr, nullptr);
    }

    bool isValid() const { return view.compositionPlayer() != nullptr; }

    // The first frame composed entirely after this call.
    QImage nextFrame()
    {
        // take raises m_count and replaces m_last under m_mutex, so every read here takes the same
        // lock.
        int seen;
        {
            QMutexLocker lock(&m_mutex);
            seen = m_count;
        }
        // Frame seen + 1 may already have been composing when this was called, so the wait is for
        // the one after it. qWaitFor keeps processing events meanwhile and gives up after 10
        // seconds, and a null QImage is then returned.
        const bool arrived = QTest::qWaitFor([&] {
            QMutexLocker lock(&m_mutex);
            return m_count > seen + 1;
        }, 10000);
        QMutexLocker lock(&m_mutex);
        return arrived ? m_last : QImage();
    }

    // Returns the watermark part of the setting as it stands now, read with the false flag.
    QVEWatermarkInfo record()
    {
        QBaseVEMediaInfo info;
        setting.getVideoMediaInfo(info, false);
        return info.m_watermarkInfo;
    }

    // Pushes the setting into the preview's player whenever it changes, as a player view does.
    class Pusher : public QVEMediaSettingObserver {
    public:
        void *player = nullptr;
        // Does nothing when no setting is attached; otherwise it pushes the whole setting into the
        // player stored in player.
        void updatedPlayerSettingUi() override
        {
            if (QBaseVEMediaSetting *s = getMediaSetting())
                s->refreshMediaSetting(player);
        }
    };

    QWatermarkPlayWidget view;
    QBaseVEMediaSetting setting;
    QVEMediaSettingSubject settingSubject;
    Pusher pusher;
    QRNVEBaseWKGestureSubject items;

private:
    // Frames reporting any other pixel format are skipped. Each row is copied separately, taking 4
    // bytes per pixel, because the frame's line size may be larger than 4·width. The mutex is held
    // only while the finished picture is stored and counted.
    static void take(void *context, void *frame)
    {
        auto *preview = static_cast<WatermarkPreview *>(context);
        auto *f = static_cast<CodecFrame>(frame);
        if (MediaFrame_GetPixelFormat(f) != 30)
            return;
        const int width = MediaFrame_GetWidth(f), height = MediaFrame_GetHeight(f);
        QImage picture(width, height, QImage::Format_ARGB32);
        for (int r = 0; r < height; ++r)
            std::memcpy(picture.scanLine(r), MediaFrame_GetPlaneData(f, 0) + r * MediaFrame_GetLineSize(f, 0), 4 * width);
        QMutexLocker lock(&preview->m_mutex);
        preview->m_last = picture;
        ++preview->m_count;
    }

    // Holds logo.png for as long as the preview exists and is removed with it.
    QTemporaryDir m_dir;
    QMutex m_mutex;
    QImage m_last;
    int m_count = 0;
};
