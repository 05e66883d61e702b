/*
 * Declares the painter for a single media block: its background, frame, content, icon, thumbnails
 * and trim handles. It also hands out the painters for the block's effect kinds: head/tail, audio,
 * transition, motion, speed, media sign and keyframe. Each block's colours and small icon come
 * from an attached QTrackBlockDelegateControl, and the rest of the look comes from a
 * QTrackBlockDrawAttribute that is copied in and out. Optional loaders supply track-wide data,
 * which paintTrackData and paintTrackAudioData draw under a row's blocks. Frame pictures are kept
 * in m_frames, and each entry records the parameters it was made with.
 */
#pragma once

#include "timeline/view/QTLBasePrivateCommonApi.h"
#include "timeline/view/QTrackBlockDrawAttribute.h"

#include <QImage>
#include <QObject>
#include <QRect>

#include <vector>

class QBaseAudioRefreshObject;
class QBaseTrackDataRefreshObject;
class QMediaBlockChunk;
class QPainter;
class QStyleOptionViewItem;
class QTLAudioDelegate;
class QTLHeadTailDelegate;
class QTLKeyframeDelegate;
class QTLMediaSignDelegate;
class QTLMotionDelegate;
class QTLSpeedRateDelegate;
class QTLTransitionDelegate;
class QTrackBlockDelegateControl;
class QTrackItemChunk;
class QTrackOptionItem;

// The block painter: body, frame and content of one block, with the painters of the block's
// effect kinds below it.
class QTrackBlockDelegate : public QObject, public QTLBasePrivateCommonApi
{
    Q_OBJECT

public:
    // Icon fitting mode stored by setIconDrawType; a new painter starts at DI_Fit, the value
    // m_iconDrawType is initialised with.
    enum drawIconType
    {
        DI_Natural = 0,
        DI_Stretch = 1,
        DI_Fit = 2,
        DI_Fill = 3
    };

    explicit QTrackBlockDelegate(QObject* parent = nullptr);
    ~QTrackBlockDelegate() override;

    // The row painter calls this once for each visible block, with option.rect set to the block's
    // rectangle in row coordinates. It calls it again, after the masks, for blocks that are drag
    // ghosts.
    virtual void paint(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem& item,
                       QMediaBlockChunk* block);
    // The block left in place under its drag ghost: darkened and framed.
    virtual void paintMask(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem& item,
                           QMediaBlockChunk* block);
    const QPalette& palette() override;
    void setPalette(const QPalette& palette) override;
    const QFont& font() override;
    void setFont(const QFont& font) override;
    virtual void drawContent(QPainter* painter, QRect rect, const QTrackOptionItem& item, QMediaBlockChunk* block);
    virtual void drawBackground(QPainter* painter, QRect rect, const QTrackOptionItem& item, QMediaBlockChunk* block);
    virtual void drawFrame(QPainter* painter, QRect rect, const QTrackOptionItem& item, QMediaBlockChunk* block);
    virtual bool drawIcon(QPainter* painter, QRect rect, QMediaBlockChunk* block);
    virtual bool drawText(QPainter* painter, QRect rect, QMediaBlockChunk* block);
    virtual void drawAppendLine(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem& item,
                                QMediaBlockChunk* block);
    virtual bool drawReverseIcon(QPainter* painter, QRect rect, QMediaBlockChunk* block);
    virtual bool drawSmallIcon(QPainter* painter, QRect rect, QMediaBlockChunk* block);
    virtual bool drawVideoImageData(QPainter* painter, QRect rect, QMediaBlockChunk* block);
    virtual bool drawTrackVideoImageData(QPainter* painter, QRect rect, QMediaBlockChunk* block);
    virtual bool drawHandleBG(QPainter* painter, const QTrackOptionItem& item, QRect rect, QMediaBlockChunk* block);
    virtual void drawHandleImage(QPainter* painter, const QTrackOptionItem& item, QRect rect, QImage& image,
                                 bool left);
    virtual bool isDrawSmallIcon(QMediaBlockChunk* block);
    virtual bool isDrawVideoImageData(QMediaBlockChunk* block);

    // The control is not owned. The base control answers from a palette only once its own
    // setTrackBlockDelegate points back at a painter; otherwise it returns fixed colours.
    void setDelegateControl(QTrackBlockDelegateControl* control);
    QTrackBlockDelegateControl* delegateControl();

    // Each of these effect painters may be null, since the fields start as nullptr; the row
    // painter checks transitionDelegate for null before using it.
    QTLHeadTailDelegate* headTailDelegate();
    QTLAudioDelegate* audioDelegate();
    QTLTransitionDelegate* transitionDelegate();
    QTLMotionDelegate* motionDelegate();
    QTLSpeedRateDelegate* speedDelegate();
    QTLMediaSignDelegate* mediaSignDelegate();
    QTLKeyframeDelegate* keyframeDelegate();

    void setIconDrawType(drawIconType type);
    drawIconType getIconDrawType();
    // The getter returns a copy, so a change reaches the painter only when the changed copy is
    // passed back here.
    void setDrawAttribute(QTrackBlockDrawAttribute& attribute);
    QTrackBlockDrawAttribute drawAttribute();
    // Starts at -1 (m_hoverGroup).
    void setHoverGroup(int group);
    int getHoverGroup();
    // The row painter asks these two before calling paintTrackData and paintTrackAudioData for
    // each row.
    bool isRefreshTrackData();
    bool isRefreshTrackAudioData();

    // An owned loader is deleted when replaced and with the painter.
    void setTrackDataRereshObj(QBaseTrackDataRefreshObject* loader, bool owned);
    void setTrackDataAudioRereshObj(QBaseAudioRefreshObject* loader, bool owned);
    QBaseTrackDataRefreshObject* getTrackDataRefreshObj();
    QBaseAudioRefreshObject* getTrackDataAudioRefreshObj();

    // Called once per row, before any block is painted, so block bodies land on top of the track
    // data. The rectangle is already shifted by the reverse-mode offset.
    void paintTrackData(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem& item,
                        QTrackItemChunk* track);
    void paintTrackAudioData(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem& item,
                             QTrackItemChunk* track);

    bool getMediaIsFakebodyChunk(QMediaBlockChunk* block);
    QObject* getTrackView();
    QImage createIconImg(int width, int height, QMediaBlockChunk* block);
    QRect getSmallIconDrawRect(QRect rect, QMediaBlockChunk* block);
    QRect iconAreaRect(int contentHeight);
    int reverseIconDrawBottom(QMediaBlockChunk* block);
    QRect videoDataImgRect(QRect rect, QMediaBlockChunk* block);
    // The frame colour by the palette's rules alone; what an attached strategy answers by default.
    QColor blockFrameColor(QMediaBlockChunk* block);

private:
    // One cached frame picture together with the parameters it was requested with.
    struct FrameImage
    {
        int radius;
        int width;
        QRgb pen;
        QRgb corner;
        bool clear;
        // The 20 x 20 picture brought to its logical 10 x 10 once, so that each block only
        // copies and stretches straight runs of it.
        QImage half;
    };

    int iconHeight(int contentHeight) const;
    int iconWidth(int contentHeight) const;
    void drawThumbnail(QPainter* painter, const QRect& tile, const QRect& visible, int step, int height,
                       const QImage& image);
    // Returns a reference into m_frames. Inserting another entry can reallocate the vector and
    // move its elements, so use the picture before asking for a different one.
    const QImage& frameImage(int radius, int width, const QColor& pen, const QColor& corner, bool clear);
    // The nine-slice drawing of a logical-size frame picture with a transparent centre.
    static void drawFramePicture(QPainter* painter, const QRect& rect, const QImage& half);

    QPalette m_palette;
    QFont m_font;
    drawIconType m_iconDrawType = DI_Fit;
    QTrackBlockDrawAttribute m_attribute;
    QTLHeadTailDelegate* m_headTail = nullptr;
    QTLAudioDelegate* m_audio = nullptr;
    QTLTransitionDelegate* m_transition = nullptr;
    QTLMotionDelegate* m_motion = nullptr;
    QTLSpeedRateDelegate* m_speed = nullptr;
    QTLMediaSignDelegate* m_mediaSign = nullptr;
    QTLKeyframeDelegate* m_keyframe = nullptr;
    // Not owned and may be null.
    QTrackBlockDelegateControl* m_control = nullptr;
    int m_hoverGroup = -1;
    // Each loader has its own owned flag, which decides whether replacing it or destroying the
    // painter deletes it.
    QBaseTrackDataRefreshObject* m_trackLoader = nullptr;
    bool m_trackLoaderOwned = false;
    QBaseAudioRefreshObject* m_trackAudioLoader = nullptr;
    bool m_trackAudioLoaderOwned = false;
    // Frame pictures are few (selected, plain, ghost per row colour): made once, reused by every block.
    std::vector<FrameImage> m_frames;
};
