#pragma once

#include "widgets/views/QRNBaseStyleDelegate.h"

// The row delegate whose cell buttons follow each row's own control attributes.
class QRNControlStyleDelegate : public QRNBaseStyleDelegate
{
    Q_OBJECT
public:
    explicit QRNControlStyleDelegate(QObject* parent = nullptr);

    void drawControl(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorControlEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                            const QModelIndex& index) override;
};
