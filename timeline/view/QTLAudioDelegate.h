/*
 * Declares the painter for a block's audio. paint and paintRect draw into a block rectangle, using
 * separate steps for the fades, the volume line and the waveform, which drawChunkAudioData and
 * drawAudioData read from a QBaseAudioRefreshObject loader. Its sizes come from a
 * QTLAudioDrawAttribute held by value, which callers can change in place through the returned
 * reference or replace as a whole. Two flags switch drawing and editing, and a speed delegate and
 * a fade button image can be attached.
 */
#pragma once

#include "timeline/model/QBaseAudioRefreshObject.h"
#include "timeline/view/QTLAudioDrawAttribute.h"
#include "timeline/view/QTLBasePrivateCommonApi.h"

#include <QImage>
#include <QObject>
#include <QPainterPath>
#include <QPalette>
#include <QRect>

class QMediaBlockChunk;
class QPainter;
class QRNStyleButton;
class QStyleOptionViewItem;
class QTLSpeedRateDelegate;
class QTrackOptionItem;

// The audio painter: waveform, volume line and fades of a block, and the geometry the audio
// filter hit-tests with.
class QTLAudioDelegate : public QObject, public QTLBasePrivateCommonApi
{
    Q_OBJECT

public:
    explicit QTLAudioDelegate(QObject* parent = nullptr);
    ~QTLAudioDelegate() override;

    virtual void paint(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem& item,
                       QMediaBlockChunk* block);
    virtual void paintRect(QPainter* painter, QRect rect, QMediaBlockChunk* block);
    const QPalette& palette() override;
    void setPalette(const QPalette& palette) override;
    virtual void drawAudioFadeArae(QPainter* painter, QRect rect, QMediaBlockChunk* block);
    virtual void drawAudioVolumeArae(QPainter* painter, QRect rect, QMediaBlockChunk* block);
    virtual bool drawChunkAudioData(QPainter* painter, QRect rect, QMediaBlockChunk* block,
                                    QBaseAudioRefreshObject* trackLoader);
    virtual bool drawAudioData(QPainter* painter, QRect rect, QBaseAudioRefreshObject* loader, bool trackMode,
                               QPalette palette, QMediaBlockChunk* block);

    void setAudioDrawEnable(bool enable);
    bool getAudioDrawEnable();
    void setAuidoEditEnable(bool enable);
    bool getAudioEditEnable();
    void setSpeedDelegate(QTLSpeedRateDelegate* speedDelegate);

    QTLAudioDrawAttribute& audioDrawAttribute();
    void setAudioDrawAttribute(const QTLAudioDrawAttribute& attribute);
    void setFadeButtonImage(QString path);
    int fadeBtnWidth();
    int fadeBtnHeight();

    bool getIsDrawAudio(QMediaBlockChunk* block);
    QRect audioDrawRect(const QRect& rect, QMediaBlockChunk* block);
    QRect audioVolumeRect(const QRect& rect);
    QImage createIconImg(QMediaBlockChunk* block, bool selected);
    QPainterPath btnPath(const QPoint& point);

private:
    // Top of the audio area in a block rectangle, the speed strip left out of account.
    int waveTop(const QRect& rect, QMediaBlockChunk* block) const;

    // Hides the mix-in's palette, since palette and setPalette are overridden here.
    QPalette m_palette;
    QTLAudioDrawAttribute m_attribute;
    QRNStyleButton* m_fadeButton = nullptr;
    // Audio drawing starts off and has to be switched on with setAudioDrawEnable, while editing
    // starts on.
    bool m_drawEnable = false;
    QTLSpeedRateDelegate* m_speedDelegate = nullptr;
    bool m_editEnable = true;
};
