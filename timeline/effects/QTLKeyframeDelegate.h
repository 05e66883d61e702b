#pragma once

#include "timeline/view/QTLBasePrivateCommonApi.h"

#include <QObject>

class QMediaBlockChunk;
class QPainter;
class QStyleOptionViewItem;
class QTLAudioDelegate;
class QTrackOptionItem;

// The keyframe painter.
class QTLKeyframeDelegate : public QObject, public QTLBasePrivateCommonApi
{
    Q_OBJECT

public:
    explicit QTLKeyframeDelegate(QObject* parent = nullptr);
    ~QTLKeyframeDelegate() override;

    void setAudioDelegate(QTLAudioDelegate* audioDelegate);
    virtual void paint(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem& item,
                       QMediaBlockChunk* block);
    // The line of a keyframe being dragged.
    void drawDragLine(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem& item,
                      QMediaBlockChunk* block);
};
