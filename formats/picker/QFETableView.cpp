/*
 * Keeps presses on row buttons away from the table's own selection and click handling.
 */
#include "formats/picker/QFETableView.h"

#include <QMouseEvent>

QFETableView::QFETableView(QWidget* parent) : QRNTableView(parent) {}

void QFETableView::mousePressEvent(QMouseEvent* event)
{
    if (mouseIsInCtrlRect()) {
        // An ignored event goes on to the parent widget, so the row is neither selected nor
        // clicked.
        event->ignore();
        return;
    }
    QRNTableView::mousePressEvent(event);
}
