#pragma once

#include "widgets/controls/QRNBaseRectImageDraw.h"

#include <QLineEdit>

#include <memory>

// Line edit over a painted background, with a coloured placeholder, a second placeholder
// drawn by the edit itself and a digits-only mode.
class QRNLineEdit : public QLineEdit, public QRNBaseRectImageDraw
{
    Q_OBJECT
public:
    explicit QRNLineEdit(QWidget* parent = nullptr);
    ~QRNLineEdit() override;

    bool setBackgroundImage(const QString& path);
    void onlyInputNumber();
    void setBtnMode(bool on);
    void setAlignment(Qt::Alignment alignment);
    void setPalette(const QPalette& palette);
    void setPlaceholderText(const QString& text);
    void setPlaceholderTextColor(const QColor& color, bool use);
    void setCustomPlaceholderText(const QString& text);
    QString customPlaceholderText() const;
    void setCustomPlaceholderColor(const QColor& color);
    QColor customPlaceholderColor() const;
    // Where the edit draws its text: a wider text scrolls.
    QRect textArea() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setTextRole(const QColor& color);
    void setPlaceholderRoles(const QColor& color);

    struct Private;
    std::unique_ptr<Private> d;
};
