#pragma once

#include <QColor>
#include <QWidget>

// The bubble beside the mouse while a block is moved or trimmed: the text wrapped at a
// maximum width, in a rounded box with a soft shadow. A press on it closes it.
class QBlockTipsWgt : public QWidget
{
    Q_OBJECT

public:
    explicit QBlockTipsWgt(QWidget* parent = nullptr);
    ~QBlockTipsWgt() override;

    void setShadowEffect(QColor color, int blurRadius);
    void setBorderRadius(int radius);
    void setText(QString text);
    void calcBoxRect();
    QString splitStringline(QString text);

    QString shownText() const;
    QSize textSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void calcTextSize();

    struct Private;
    Private* d;
};
