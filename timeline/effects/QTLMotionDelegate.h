#pragma once

#include "timeline/view/QTLBasePrivateCommonApi.h"

#include <QObject>

class QColor;
class QMediaBlockChunk;
class QPainter;
class QStyleOptionViewItem;
class QTrackOptionItem;

// The motion painter.
class QTLMotionDelegate : public QObject, public QTLBasePrivateCommonApi
{
    Q_OBJECT

public:
    explicit QTLMotionDelegate(QObject* parent = nullptr);
    ~QTLMotionDelegate() override;

    void setFont(const QFont& font) override;
    virtual void paint(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem& item,
                       QMediaBlockChunk* block);
    // The frame of a block that accepts the motion being dragged.
    void dragAcceptChangeFrame(QColor& colour, int& width, QMediaBlockChunk* block);
};
