#pragma once

#include "widgets/controls/QRNBaseBoxDraw.h"

#include <QCheckBox>

// A check box drawn from box pictures; a click anywhere on it, caption included, toggles it.
class QRNCheckBox : public QCheckBox, public QRNBaseBoxDraw
{
    Q_OBJECT
public:
    explicit QRNCheckBox(QWidget* parent = nullptr);
    ~QRNCheckBox() override;

    void setCheckImage(const QString& checked, const QString& unchecked, const QString& partial,
                       bool hasDisabledState);
    void setCheckImage(QImage* checked, QImage* unchecked, QImage* partial, bool hasDisabledState, bool copy);
    void adjustSize();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};
