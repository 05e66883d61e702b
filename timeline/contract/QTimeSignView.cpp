/*
 * A child widget whose sign lookup returns null for any index and which adds no near sign
 * positions to the list the caller passes.
 */
#include "timeline/view/QTimeSignView.h"

QTimeSignView::QTimeSignView(QWidget* parent)
    : QWidget(parent)
{
}

QTimeSignView::~QTimeSignView() = default;

void QTimeSignView::retranslateUi() {}
bool QTimeSignView::isShowSingLine() { return true; }
QTimeSignInfo* QTimeSignView::at(int) { return nullptr; }
void QTimeSignView::getAllNearSignPos(std::vector<qint64>&) {}
