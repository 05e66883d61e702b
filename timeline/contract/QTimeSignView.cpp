#include "timeline/view/QTimeSignView.h"

QTimeSignView::QTimeSignView(QWidget* parent)
    : QWidget(parent)
{
}

QTimeSignView::~QTimeSignView() = default;

void QTimeSignView::retranslateUi() {}
