#pragma once

#include "history/QHistoryDelegate.h"

// The recorder's history row painter: the card of its base with the column texts in white over
// it, long texts cut in the middle so that their beginning and end stay visible.
class QCaptureHistoryDelegate : public QHistoryDelegate
{
    Q_OBJECT
public:
    explicit QCaptureHistoryDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paintContent(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
};
