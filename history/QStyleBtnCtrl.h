#pragma once

#include "history/HistoryBtnControl.h"

#include <QString>

class QDelegateControl;
class QRNStyleButton;

// One row button of a history list: the column it is drawn in (-1 when detached), the record
// key whose column it follows (empty for a button placed by column), its picture, the column's
// button group and its action. Points at the button and the group without owning them.
class QStyleBtnCtrl
{
public:
    QStyleBtnCtrl(int column, QString key, QString imagePath, QRNStyleButton* button, QDelegateControl* group,
                  HistoryBtnControl type);
    virtual ~QStyleBtnCtrl();

    int column() const;
    // Moves the button widget along when there is one.
    void setColumn(int column);
    QRNStyleButton* btn() const;
    void setBtn(QRNStyleButton* button);
    QDelegateControl* btnWgt() const;
    void setBtnWgt(QDelegateControl* group);
    HistoryBtnControl type() const;
    void setType(HistoryBtnControl type);
    QString imgPath() const;
    void setImgPath(QString path);
    QString key() const;
    void setKey(QString key);

private:
    int m_nColumn;
    QRNStyleButton* m_pBtn;
    QDelegateControl* m_pBtnWgt;
    HistoryBtnControl m_eType;
    QString m_strImgPath;
    QString m_strKey;
};
