#pragma once

#include "timeline/view/QTLBasePrivateCommonApi.h"

#include <QObject>

class QMediaBlockChunk;
class QPainter;
class QStyleOptionViewItem;
class QTrackOptionItem;

// The painter of the effect blocks attached to a media block.
class QTLEffectDelegate : public QObject, public QTLBasePrivateCommonApi
{
    Q_OBJECT

public:
    explicit QTLEffectDelegate(QObject* parent = nullptr);
    ~QTLEffectDelegate() override;

    virtual void paint(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem& item,
                       QMediaBlockChunk* block);
};
