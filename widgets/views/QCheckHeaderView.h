/*
 * Header sections can be skinned by loading images from paths, and each image setter returns
 * whether a usable picture was loaded. The check box is reached through the header, and
 * checkChange with the two slots ties it to the table's rows.
 */
#pragma once

#include <QHeaderView>
#include <QList>

class QRNCheckBox;

// The horizontal header of the program's tables: sections drawn from images, a check box in
// the check column's section, sort arrows from one image, sorting switchable per column.
class QCheckHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    // Creates the header's check box at once, so every check box method can use it.
    explicit QCheckHeaderView(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~QCheckHeaderView() override;

    void InitControls();
    void setCheckState(Qt::CheckState state);
    Qt::CheckState getCheckState() const;
    void setCheckPos(int x, int y);
    void setCheckVisable(bool visible);
    bool getCheckVisable() const;
    void setCheckboxEnable(bool enable);
    bool checkboxEnable() const;
    void setTristate(bool tristate);
    bool isTristate() const;
    void setCheckImage(const QString& checked, const QString& unchecked, const QString& partial);
    void setCheckInColumn(int column);
    bool sortEnable(int column) const;
    void setSortEnable(int column, bool enable);
    // Returns false for a missing or unreadable file; on success it also fixes the header's
    // height.
    bool setBackgroundImage(const QString& path);
    bool setSlipImage(const QString& path);
    bool setSelBackgroundImage(const QString& path);
    // The image given is the ascending arrow; the descending one is derived from it.
    bool setOrderFlagsImage(const QString& path);
    void setTextColor(const QColor& color);
    QColor getTextColor() const;
    QPixmap getOrderFlagsUpImg() const;
    QPixmap getOrderFlagsDownImg() const;
    void setOrderRightWidth(int width);
    QRNCheckBox* checkBox() const;

signals:
    // Sent after a click on the header's check box, with its resulting checked state.
    void checkChange(bool checked);

public slots:
    // Takes 0, 1 or 2 as unchecked, partially checked or checked.
    void OnStateChanged(int state);
    void OnClickCheckBox();

protected:
    virtual void drawBackground(QPainter* painter, const QRect& rect, int logicalIndex) const;
    virtual void drawText(QPainter* painter, const QRect& rect, int logicalIndex) const;
    virtual void drawOrder(QPainter* painter, const QRect& rect, int logicalIndex) const;

    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    struct Private;
    Private* d;
};
