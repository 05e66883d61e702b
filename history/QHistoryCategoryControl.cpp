/*
 * Routes the control's two signals into its own virtual slots, so that emitting either signal
 * stores the value through whichever override a subclass gives. Each call of Init() adds one more
 * connection of each signal.
 */
#include "history/QHistoryCategoryControl.h"

QHistoryCategoryControl::QHistoryCategoryControl(QWidget* parent)
    : QWidget(parent)
{
    // Lets the category set travel through queued connections.
    qRegisterMetaType<QSet<QString>>("QSet<QString>");
    Init();
}

QHistoryCategoryControl::~QHistoryCategoryControl() = default;

void QHistoryCategoryControl::Init()
{
    connect(this, &QHistoryCategoryControl::emitCategoryUpdate, this, &QHistoryCategoryControl::OnCategoryUpdate);
    connect(this, &QHistoryCategoryControl::emitSelectCategory, this, &QHistoryCategoryControl::OnSelectCategory);
}

void QHistoryCategoryControl::OnCategoryUpdate(QSet<QString> categories) { m_categories = categories; }
void QHistoryCategoryControl::OnSelectCategory(QString category) { m_strCurCategory = category; }
void QHistoryCategoryControl::getHistoryCategory(QSet<QString>& categories) const { categories = m_categories; }
QString QHistoryCategoryControl::getCurCategory() const { return m_strCurCategory; }
