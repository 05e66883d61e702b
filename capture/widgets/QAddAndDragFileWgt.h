#pragma once

#include "capture/widgets/QXBBaseDragWgt.h"

class QRNBaseButton;

// The capture page's place holder while no target is chosen and the list is empty: one large
// button asks for an application, and an application can be dropped on it.
class QAddAndDragFileWgt : public QXBBaseDragWgt
{
    Q_OBJECT

public:
    explicit QAddAndDragFileWgt(QWidget* parent = nullptr);
    ~QAddAndDragFileWgt() override;

    QRNBaseButton* addButton() const { return m_btnAdd; }

    void retranslateUi();
    void resetControlLocation() override;

signals:
    void emitOnBtnAddFile();

public slots:
    void onBtnAdd();

private:
    QRNBaseButton* m_btnAdd = nullptr;
};
