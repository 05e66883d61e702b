#pragma once

#include "widgets/windows/QRNWidget.h"

class QLabel;
class QRNBaseButton;

// The speech bubble of one quick-start step: step number, explanation and the buttons that
// move through the guide.
class QQuickStartTip : public QRNWidget
{
    Q_OBJECT
public:
    explicit QQuickStartTip(QWidget* parent = nullptr);

    void Init();
    void retranslateUi();
    // direction 1 turns the bubble by 180 degrees; the int after it is not used.
    void setTipInfo(const QString& stepText, const QString& tipText, int direction, int unused, bool lastStep);
    void resetControlLocation() override;

    QString stepText() const { return m_stepText; }
    int direction() const { return m_direction; }
    QLabel* label() const { return m_label; }
    QRNBaseButton* skipButton() const { return m_btnSkip; }
    QRNBaseButton* nextButton() const { return m_btnNext; }
    QRNBaseButton* againButton() const { return m_btnAgain; }
    QRNBaseButton* finishButton() const { return m_btnFinish; }

signals:
    void emitBtnNext();
    void emitBtnAgain();
    void emitBtnStop();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_direction = 0;
    QRNBaseButton* m_btnSkip = nullptr;
    QRNBaseButton* m_btnNext = nullptr;
    QRNBaseButton* m_btnAgain = nullptr;
    QRNBaseButton* m_btnFinish = nullptr;
    QLabel* m_label = nullptr;
    QString m_stepText;
};
