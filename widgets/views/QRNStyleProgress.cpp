/*
 * Progress bar type for list cells; adds nothing to QProgressBar.
 */
#include "widgets/views/QRNStyleProgress.h"

QRNStyleProgress::QRNStyleProgress(QWidget* parent)
    : QProgressBar(parent)
{
}
