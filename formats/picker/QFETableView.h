#pragma once

#include "widgets/views/QRNTableView.h"

// The table of a preset list pane: a press on a row button never selects or clicks its row.
class QFETableView : public QRNTableView
{
    Q_OBJECT
public:
    explicit QFETableView(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
