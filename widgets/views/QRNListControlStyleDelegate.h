#pragma once

#include "widgets/views/QBaseIconListDelegate.h"

// The icon-grid delegate whose embedded buttons follow each row's own control attributes:
// shown, hover-only, enabled, badge count and tool tip.
class QRNListControlStyleDelegate : public QBaseIconListDelegate
{
    Q_OBJECT
public:
    explicit QRNListControlStyleDelegate(QObject* parent = nullptr);

    void drawControl(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorControlEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                            const QModelIndex& index) override;
};
