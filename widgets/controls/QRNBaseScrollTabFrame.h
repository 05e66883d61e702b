#pragma once

#include "widgets/windows/QRNWidget.h"

class QColor;
class QScrollBar;

// A strip of tabs of which one is current. Clicking a tab reports `activated`; every change of
// the current tab, by click or by call, reports `currentIndexChanged`.
class QRNBaseScrollTabFrame : public QRNWidget
{
    Q_OBJECT
public:
    explicit QRNBaseScrollTabFrame(QWidget* parent = nullptr);
    ~QRNBaseScrollTabFrame() override;

    virtual bool addItem(const QString& text, const QString& iconPath) = 0;
    virtual void setItemText(int index, const QString& text) = 0;
    virtual int getCurrentIndex() const = 0;
    virtual void setAreaBgColor(const QColor& color) = 0;
    virtual void setScrollBar(QScrollBar* bar, bool vertical) = 0;
    virtual void setInitItemWgtFun(void (*fun)(QWidget*)) = 0;
    virtual QWidget* getItemWgt(int index) const = 0;

signals:
    void activated(int index);
    void currentIndexChanged(int index);

public slots:
    virtual void setCurrentIndex(int index) = 0;
    virtual void resetCurrentState() = 0;
};
