/*
 * Frameless, translucent dialog that watches its own events; when it loses activation it signals
 * and then hides.
 */
#include "frame/player/QDownWgt.h"

#include <QEvent>

QDownWgt::QDownWgt(QWidget* parent)
    : QRNDialog(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setMoveTopHeight(0);
    setStretchWidth(0);
    installEventFilter(this);
}

QDownWgt::~QDownWgt() = default;

bool QDownWgt::eventFilter(QObject* watched, QEvent* event)
{
    // Signals before hiding, so directly connected slots run while the popup is still shown. The
    // deactivation event is consumed; all other events pass on.
    if (watched == this && event->type() == QEvent::WindowDeactivate) {
        emit emitFocusOut();
        hide();
        return true;
    }
    return false;
}

// Double-clicks do nothing here instead of getting the base dialog's handling.
void QDownWgt::mouseDoubleClickEvent(QMouseEvent*)
{
}
