#pragma once

#include "widgets/controls/QRNBaseScrollTabFrame.h"

class QRNBaseButton;
class QRNScrollAreaWgt;

// The tab strip made of checkable buttons in a scroll area. The current tab's button is checked;
// made current by a call it is also disabled until the state is reset.
class QRNBtnScrollTabFrame : public QRNBaseScrollTabFrame
{
    Q_OBJECT
public:
    enum Direction { DirectionHorizontal = 1, DirectionVertical = 2 };

    explicit QRNBtnScrollTabFrame(Direction direction, QWidget* parent = nullptr);
    ~QRNBtnScrollTabFrame() override;

    bool addItem(const QString& text, const QString& iconPath) override;
    bool addItem(QRNBaseButton* button);
    void setItemText(int index, const QString& text) override;
    int getCurrentIndex() const override;
    void setAreaBgColor(const QColor& color) override;
    void setScrollBar(QScrollBar* bar, bool vertical) override;
    void setInitItemWgtFun(void (*fun)(QWidget*)) override;
    QWidget* getItemWgt(int index) const override;
    QRNScrollAreaWgt* scrollAreaWgt() const;
    void clearAll();

    void resetControlLocation() override;

public slots:
    void setCurrentIndex(int index) override;
    void resetCurrentState() override;
    void OnClickBtn();

private:
    QRNBaseButton* button(int index) const;

    struct Private;
    Private* d;
};
