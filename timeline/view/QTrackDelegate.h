#pragma once

#include "timeline/view/QTLBasePrivateCommonApi.h"

#include <QStyledItemDelegate>

class QTrackBlockDelegate;

// The row painter of the track view: one track's row and its blocks.
class QTrackDelegate : public QStyledItemDelegate, public QTLBasePrivateCommonApi
{
    Q_OBJECT

public:
    explicit QTrackDelegate(QObject* parent = nullptr);
    ~QTrackDelegate() override;

    QTrackBlockDelegate* trackBlockDelegate();
};
