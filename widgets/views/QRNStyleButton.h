#pragma once

#include <QImage>
#include <QModelIndex>
#include <QPushButton>

class QDelegateStyleWidget;

// One kind of cell button of a list. Never shown: it holds the button's state strips, state,
// offset and badge, paints through its own style inside the cells and emits the click.
class QRNStyleButton : public QPushButton
{
    Q_OBJECT
public:
    explicit QRNStyleButton(QWidget* parent = nullptr);
    ~QRNStyleButton() override;

    bool setButtonImage(const QString& normalPath, const QString& selectedPath, bool nineGrid);
    bool setButtonImage(const QImage& normal, const QImage& selected, bool nineGrid);
    void SetBgSelected(bool selected);
    void clickWidgt(const QModelIndex& index);

    void setBtnState(int state);
    int getBtnState() const;
    void setColumn(int column);
    int getColumn() const;
    void setBgHoverFollowSelected(bool follow);
    bool getBgHoverFollwSelected() const;
    void setShow(bool show);
    bool isShow() const;
    void setPos(const QPoint& pos);
    QPoint getPos() const;
    void setTableViewPosEnable(bool enable);
    bool getTableViewPosEnable() const;
    void setDigitaTag(int count);
    int getDigitaTag() const;
    void setTagPosOffset(const QPoint& offset);
    QPoint getTagPosOffset() const;
    void setTagDrawSize(const QSize& size);
    QSize getTagDrawSize() const;
    void setTagPixelSize(int pixelSize);
    int getTagPixelSize() const;
    void setTagBgColor(const QColor& color);
    QColor getTagBgColor() const;
    void setTagTextColor(const QColor& color);
    QColor getTagTextColor() const;

    QDelegateStyleWidget* cellStyle() const;

signals:
    void emitClickIndex(const QModelIndex& index);

private:
    struct Private;
    Private* d;
};
