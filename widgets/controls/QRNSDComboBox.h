#pragma once

#include "widgets/controls/QRNBaseRectImageDraw.h"

#include <QComboBox>

class QComboBoxItemDelegate;
class QRNBaseButton;

// The program's combo box: painted from a background picture when one is set, with an optional
// image button in place of the arrow, and a popup list of plain rows with a highlight, optional
// rounded frame and drawn separators.
class QRNSDComboBox : public QComboBox, public QRNBaseRectImageDraw
{
    Q_OBJECT
public:
    explicit QRNSDComboBox(QWidget* parent = nullptr);
    ~QRNSDComboBox() override;

    virtual void setShowText(const QString& text);

    // Popup rows.
    void setItemBgColor(const QColor& color);
    void setItemSelectedColor(const QColor& color);
    void setItemTextColor(const QColor& normal, const QColor& selected);
    void setItemTextMargins(int left, int top, int right, int bottom);
    void setItemHeight(int height);
    void setItemFont(const QFont& font);
    void setItemRadius(int radius);
    void setAreaColor(const QColor& color);
    QComboBoxItemDelegate* comboBoxItemDelegate() const;

    // Popup frame.
    void setItemBorder(int width, const QColor& color);
    void setItemFrameRadius(int radius);
    void setSeparatorColor(const QColor& color);
    void setItemWidth(int width);

    // The box.
    bool setBackgroundImage(const QString& path);
    void setTextColor(const QColor& color);
    void setTextColor(const QColor& normal, const QColor& hover, const QColor& pressed, const QColor& disabled);
    void setBtnMode(bool on);
    bool isBtnMode() const;
    void setIconBtnMode(bool on);
    bool IsIconBtnMode() const;
    void setEditable(bool editable);
    void InitMacStyle();

    // The drop-down button. A negative left or top margin is computed on the next placement
    // (right-aligned, vertically centred) and then kept.
    void setButtonImage(const QString& path, bool keepSize);
    void setButtonKeepSize(bool keepSize);
    bool buttonKeepSize() const;
    void setBtnMargins(int left, int top, int right, int bottom);
    void setBtnMargins(const QMargins& margins);
    QMargins btnMargins() const;
    QRNBaseButton* dropDownButton() const;
    void resetBtnLocation();

signals:
    void emitShowPopup();
    void emitClicked();

public slots:
    void showPopup() override;
    void drawTextChange(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void installComboStyle();
    void styleLineEdit();

    struct Private;
    Private* d;
};
