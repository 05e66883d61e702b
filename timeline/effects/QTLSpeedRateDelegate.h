#pragma once

#include "timeline/view/QTLBasePrivateCommonApi.h"

#include <QObject>
#include <QRect>

class QMediaBlockChunk;
class QPainter;
class QStyleOptionViewItem;
class QTrackOptionItem;

// The speed painter: a strip of the block's sections along its top.
class QTLSpeedRateDelegate : public QObject, public QTLBasePrivateCommonApi
{
    Q_OBJECT

public:
    explicit QTLSpeedRateDelegate(QObject* parent = nullptr);
    ~QTLSpeedRateDelegate() override;

    int drawRectBottom();
    // The strip is shown only for a block whose speed was changed.
    bool showSpeedDraw(QMediaBlockChunk* block);
    QRect speedDrawRect(const QRect& rect);
    virtual void paint(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem& item,
                       QMediaBlockChunk* block);
    void paintSelectSection(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem& item,
                            QMediaBlockChunk* block);
};
