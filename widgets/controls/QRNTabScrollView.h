#pragma once

#include "widgets/controls/QRNTabScrollViewStyle.h"
#include "widgets/controls/QRN_TabItemInfo.h"
#include "widgets/windows/QRNWidget.h"

class QRNBaseScrollTabFrame;
class QRNScrollAreaWgt;
class QScrollBar;

// A tab strip beside one long scrolled column (or row) that holds every tab's page in turn.
// Clicking a tab scrolls its page into view; scrolling the pages moves the current tab to the
// page at the top. A filler after the last page lets that page scroll up to the top edge.
class QRNTabScrollView : public QRNWidget
{
    Q_OBJECT
public:
    explicit QRNTabScrollView(bool vertical, QWidget* parent = nullptr);
    explicit QRNTabScrollView(QWidget* parent = nullptr);
    ~QRNTabScrollView() override;

    void setViewUiStyle(const QRNTabScrollViewStyle& style);
    QRNTabScrollViewStyle getViewUiStyle() const;
    QRNScrollAreaWgt* contentAreaWgt() const;
    QRNBaseScrollTabFrame* tabAreaWgt() const;
    virtual void setTabAreaWgt(QRNBaseScrollTabFrame* tabArea);
    bool addItem(const QRN_TabItemInfo& info);
    bool addItem(const QString& text, const QString& iconPath, QWidget* page);
    void setItemText(int index, const QString& text);
    int count() const;
    QWidget* getItemWgt(int index) const;
    void setItemPreviewHeight(int height);
    void refreshPresetWgt();
    void setContentAreaScrollBar(QScrollBar* bar, bool vertical);

    void resetControlLocation() override;

signals:
    void emitCurrentWgtChange(QWidget* page);

public slots:
    virtual void setCurrentIndex(int index);
    virtual void contentAreaToIndex(int index);
    void tabActivatedCurrent(int index);
    void sliderRangeChanged(int min, int max);
    void sliderMoved(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Private;
    void init(bool vertical);
    void sendCurrenWgt();
    void recalcPresetWgt();
    QScrollBar* contentScrollBar() const;
    int pageLength(int index) const;
    int offsetOf(int index) const;
    Private* d;
};
