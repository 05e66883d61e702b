/*
 * Tab button tied to a preference page: attaching one, or retranslating, sets the button text to
 * the page's tag name and retranslates the page; without a page nothing happens.
 */
#include "frame/preferences/QPreferBtn.h"

#include "frame/preferences/QBasePreferWgt.h"

QPreferBtn::QPreferBtn(QWidget* parent)
    : QRNBaseButton(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

void QPreferBtn::setPreferWgt(QBasePreferWgt* page, bool flag)
{
    m_page = page;
    m_flag = flag;
    retranslateUi();
}

QBasePreferWgt* QPreferBtn::preferWgt() const
{
    return m_page;
}

void QPreferBtn::retranslateUi()
{
    if (!m_page)
        return;
    setText(m_page->getTagName());
    m_page->retranslateUi();
}
