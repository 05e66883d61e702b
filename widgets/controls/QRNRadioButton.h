#pragma once

#include "widgets/controls/QRNBaseBoxDraw.h"
#include "widgets/controls/QRNBaseButtonDraw.h"

#include <QRadioButton>

// A radio button drawn either as a box with a caption, or, set up with the button flag, as a
// push-style button from a state strip that stays pressed while checked (a row of tab buttons).
class QRNRadioButton : public QRadioButton, public QRNBaseBoxDraw, public QRNBaseButtonDraw
{
    Q_OBJECT
public:
    explicit QRNRadioButton(QWidget* parent = nullptr);
    ~QRNRadioButton() override;

    void setCheckImage(const QString& first, const QString& second, bool drawAsButton, bool hasDisabledState);
    void setBtnIcon(const QString& path);
    void setIconRect(const QRect& rect);
    void setTextRect(const QRect& rect);
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);
    void adjustSize();
    void seedClick();
    bool isDrawAsButton() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_drawAsButton = false;
};
