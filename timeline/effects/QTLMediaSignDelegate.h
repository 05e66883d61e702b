#pragma once

#include "timeline/view/QTLBasePrivateCommonApi.h"

#include <QObject>

class QMediaBlockChunk;
class QPainter;
class QStyleOptionViewItem;
class QTrackOptionItem;

// The painter of the markers inside blocks.
class QTLMediaSignDelegate : public QObject, public QTLBasePrivateCommonApi
{
    Q_OBJECT

public:
    explicit QTLMediaSignDelegate(QObject* parent = nullptr);
    ~QTLMediaSignDelegate() override;

    virtual void paint(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem& item,
                       QMediaBlockChunk* block);
};
