#pragma once

#include "timeline/view/QTLBasePrivateCommonApi.h"

#include <QObject>
#include <QRect>

class QMediaBlockChunk;
class QPainter;
class QStyleOptionViewItem;
class QTrackOptionItem;

// The transition painter.
class QTLTransitionDelegate : public QObject, public QTLBasePrivateCommonApi
{
    Q_OBJECT

public:
    explicit QTLTransitionDelegate(QObject* parent = nullptr);
    ~QTLTransitionDelegate() override;

    void setShowAcceptDraw(bool show) override;
    bool isShowAcceptDraw() override;
    const QPalette& palette() override;
    void setPalette(const QPalette& palette) override;
    virtual void paint(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem& item,
                       QMediaBlockChunk* block);
    virtual void drawAcceptBackground(QPainter* painter, QRect rect, const QTrackOptionItem& item,
                                      QMediaBlockChunk* block);
};
