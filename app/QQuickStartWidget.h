#pragma once

#include "widgets/windows/QRNWidget.h"

#include <QList>
#include <QPoint>

class QQuickStartTip;

// The five-step guide laid over the main window's pages: a picture of the recorder per step
// with a tip placed next to the control it explains.
class QQuickStartWidget : public QRNWidget
{
    Q_OBJECT
public:
    struct Step
    {
        QString image;
        QPoint tipPos;
        QString text;
        int direction = 0;
    };

    explicit QQuickStartWidget(QWidget* parent = nullptr);

    void retranslateUi();
    void InitInfo();
    void refreshView();
    void resetControlLocation() override;

    int currentIndex() const { return m_index; }
    const QList<Step>& steps() const { return m_steps; }
    QQuickStartTip* tip() const { return m_tip; }

signals:
    void emitQuickStartFinish();

public slots:
    void OnStart();
    void OnStop();
    void OnBtnNext();
    void OnBtnAgain();

private:
    int m_index = 0;
    QList<Step> m_steps;
    QQuickStartTip* m_tip = nullptr;
};
