#pragma once

#include <QImage>
#include <QProxyStyle>

#include <future>

// The style of a cell button: paints one picture of the button's state strip and its badge.
class QDelegateStyleWidget : public QProxyStyle
{
    Q_OBJECT
public:
    explicit QDelegateStyleWidget(QStyle* baseStyle = nullptr);
    ~QDelegateStyleWidget() override;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

    virtual void DrawButton(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    virtual void DrawBackground(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    virtual void DrawBottonText(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    virtual void DrawDigitalTag(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;

    void setDrawImage(const QImage& image);
    // A strip still being read: taken when first drawn or asked for.
    void setDrawImage(const std::shared_future<QImage>& image);
    QImage drawImage() const;
    void setNineGrid(bool nineGrid);
    bool nineGrid() const;

private:
    struct Private;
    Private* d;
};
