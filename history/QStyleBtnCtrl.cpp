/*
 * Holds one row button's settings as plain fields; setColumn is the only setter with a side
 * effect.
 */
#include "history/QStyleBtnCtrl.h"

#include "widgets/views/QRNStyleButton.h"

// The button and group pointers are stored as given, null allowed, and nothing here deletes them.
QStyleBtnCtrl::QStyleBtnCtrl(int column, QString key, QString imagePath, QRNStyleButton* button,
                             QDelegateControl* group, HistoryBtnControl type)
    : m_nColumn(column)
    , m_pBtn(button)
    , m_pBtnWgt(group)
    , m_eType(type)
    , m_strImgPath(imagePath)
    , m_strKey(key)
{
}

QStyleBtnCtrl::~QStyleBtnCtrl() = default;

int QStyleBtnCtrl::column() const { return m_nColumn; }

void QStyleBtnCtrl::setColumn(int column)
{
    // The entry's column and the button's are set together, so lookups by column and the drawn
    // widget stay in step; without a button only the entry changes.
    m_nColumn = column;
    if (m_pBtn)
        m_pBtn->setColumn(column);
}

QRNStyleButton* QStyleBtnCtrl::btn() const { return m_pBtn; }
void QStyleBtnCtrl::setBtn(QRNStyleButton* button) { m_pBtn = button; }
QDelegateControl* QStyleBtnCtrl::btnWgt() const { return m_pBtnWgt; }
void QStyleBtnCtrl::setBtnWgt(QDelegateControl* group) { m_pBtnWgt = group; }
HistoryBtnControl QStyleBtnCtrl::type() const { return m_eType; }
void QStyleBtnCtrl::setType(HistoryBtnControl type) { m_eType = type; }
QString QStyleBtnCtrl::imgPath() const { return m_strImgPath; }
void QStyleBtnCtrl::setImgPath(QString path) { m_strImgPath = path; }
QString QStyleBtnCtrl::key() const { return m_strKey; }
void QStyleBtnCtrl::setKey(QString key) { m_strKey = key; }
