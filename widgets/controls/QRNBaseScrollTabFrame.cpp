/*
 * Constructs and destroys the abstract tab strip, passing the parent on to QRNWidget.
 */
#include "widgets/controls/QRNBaseScrollTabFrame.h"

QRNBaseScrollTabFrame::QRNBaseScrollTabFrame(QWidget* parent)
    : QRNWidget(parent)
{
}

QRNBaseScrollTabFrame::~QRNBaseScrollTabFrame() = default;
