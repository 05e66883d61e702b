#pragma once

#include "history/HistoryBtnControl.h"

#include <QList>
#include <QString>
#include <QStringList>

class QDelegateControl;
class QRNStyleButton;
class QStyleBtnCtrl;

// The registry of a history list's row buttons, in the order they were added. Owns its
// entries; never deletes a button, and deletes a column's group only in removeColumnWidget.
class QStyleBtnManager
{
public:
    QStyleBtnManager() = default;
    QStyleBtnManager(const QStyleBtnManager&) = delete;
    QStyleBtnManager& operator=(const QStyleBtnManager&) = delete;
    ~QStyleBtnManager();

    void addStyleBtn(int column, QString key, QString imagePath, QRNStyleButton* button, QDelegateControl* group,
                     HistoryBtnControl type);
    int size() const;
    // The caller keeps the index within 0 to size() - 1.
    QStyleBtnCtrl* at(int index) const;
    QRNStyleButton* getBtnAt(int index) const;
    QRNStyleButton* getBtnAt(HistoryBtnControl type) const;
    QStyleBtnCtrl* getBtnCtrlAt(QString key) const;
    int getColumn(QString key) const;
    int getKeyBtnSize(QString key) const;
    QStyleBtnCtrl* getKeyBtnCtrl(QString key, int n) const;
    int getColumnBtnSize(int column) const;
    QStyleBtnCtrl* getColumnBtnCtrl(int column, int n) const;
    QRNStyleButton* getColumnBtn(int column, int n) const;
    QDelegateControl* getBtnWgt(int column) const;
    bool haveBtnWgt(int column) const;
    QStringList getBtnKeys() const;
    // Detaches every button of the key; the group goes with the last of them unless another
    // button of that column still uses it.
    void removeColumnWidget(QString key);

private:
    QList<QStyleBtnCtrl*> m_entries;
};
