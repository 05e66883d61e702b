#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QRNTimeLineWgt;
class QTLCutBtnDrawWgt;
class QTLPlayControl;
class QTimeSignView;
class QTimelinePrivate;

// The overlay over the ruler and the tracks: snap lines while something is dragged, the play
// line and the marker lines. The mouse passes through it. It holds the split button.
class QAuxiliaryLineDelegate : public QWidget
{
    Q_OBJECT

public:
    explicit QAuxiliaryLineDelegate(QWidget* parent = nullptr);
    ~QAuxiliaryLineDelegate() override;

    QWidget* cutBtn();
    void setPlayControl(QTLPlayControl* playControl);
    void setTimeSignView(QTimeSignView* signView);
    void setMagnetLineColor(QColor colour);
    void setPlayLineColor(QColor colour);
    void setDrawLineWidth(int width);
    int getDrawLineWidth();
    void clearNearLine();
    // The same x may be added more than once.
    void addNearLine(int x);
    void nearLineRefresh();
    void resetControlLocation();
    QTimelinePrivate* TimelineInfo();

public slots:
    void playTimeRefresh();
    void timeSignRefresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QList<int> m_nearLines;
    QTLPlayControl* m_playControl = nullptr;
    QColor m_magnetLineColor = QColor(255, 255, 0, 255);
    QColor m_playLineColor = QColor(255, 255, 255, 255);
    QTimeSignView* m_signView = nullptr;
    int m_lineWidth = 2;
    QTLCutBtnDrawWgt* m_cutBtn = nullptr;
};
