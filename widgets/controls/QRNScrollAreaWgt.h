#pragma once

#include "widgets/windows/QRNWidget.h"

class QBoxLayout;
class QColor;
class QScrollArea;

// A scroll area that stacks item widgets in one row or column; the direction decides whether the
// items are packed to the start, to the end or centred.
class QRNScrollAreaWgt : public QRNWidget
{
    Q_OBJECT
public:
    // Any odd value lays the items out horizontally, any even one vertically.
    enum Direction { HorizontalStart = 5, HorizontalEnd = 9, VerticalStart = 6, VerticalEnd = 10 };

    QRNScrollAreaWgt(Direction direction, QWidget* parent = nullptr);
    explicit QRNScrollAreaWgt(QWidget* parent = nullptr);
    ~QRNScrollAreaWgt() override;

    QScrollArea* scrollArea() const;
    void setScrollAreaColor(const QColor& color);
    // The item list, not the widget's own layout.
    QBoxLayout* wgtMainLayout() const;
    void addItemWgt(QWidget* widget);
    void removeItemWgt(QWidget* widget);
    QWidget* getItmeWgt(int index) const;
    int getItemWgtIndex(QWidget* widget) const;
    int count() const;

private:
    struct Private;
    Private* d;
};
