#pragma once

#include "timeline/view/QTLBasePrivateCommonApi.h"

#include <QImage>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QString>

class QMediaBlockChunk;
class QPainter;
class QStyleOptionViewItem;
class QTLAudioDelegate;
class QTrackOptionItem;

// The keyframe painter: a dark strip along the block right above its waveform, one mark per
// keyframe at its time (selected or not), an arrow with a wedge or dotted line between two
// keyframes whose values differ, and the line where a keyframe dragged in would land. The
// keyframe filter hit-tests with the same geometry (keyframeDrawRect, buttonWidth).
class QTLKeyframeDelegate : public QObject, public QTLBasePrivateCommonApi
{
    Q_OBJECT

public:
    // 1 fills a wedge between keyframes; any other value draws a dotted line.
    enum LinkMode : int
    {
        LinkLine = 0,
        LinkWedge = 1
    };

    explicit QTLKeyframeDelegate(QObject* parent = nullptr);
    ~QTLKeyframeDelegate() override;

    // The default marks: four 30 x 30 looks side by side at double resolution.
    static QImage keyframeBtnImage();
    // The default arrow, 16 x 22 at double resolution, pointing right.
    static QImage keyframeArrowImage();

    void setAudioDelegate(QTLAudioDelegate* audioDelegate);
    // Replacements keep the layout; a file that does not load changes nothing.
    void setBtnImage(QString path);
    void setArrowImage(QString path);
    void setLineMargin(QMargins& margins);
    void setLineMode(LinkMode mode);
    // The on-screen width of one mark.
    int buttonWidth();
    // The strip of a block rectangle; null for a block that takes no keyframes.
    QRect keyframeDrawRect(const QRect& rect, QMediaBlockChunk* block);

    // Virtual operations in slot order.
    virtual void paint(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem& item,
                       QMediaBlockChunk* block);
    // The 2 px line of a keyframe being dragged in over the block.
    virtual void drawDragLine(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem& item,
                              QMediaBlockChunk* block);

private:
    int markHeight() const;
    // The arrow and the link from the previous mark's right edge to the mark at left.
    void drawLink(QPainter* painter, const QRect& strip, int previousRight, const QRect& mark);

    QTLAudioDelegate* m_audio = nullptr;
    QImage m_markImage;
    QImage m_arrowImage;
    LinkMode m_linkMode = LinkLine;
    QMargins m_lineMargins{0, 3, 0, 3};
};
