/*
 * Runs the five-step quick-start guide over the window. OnStart builds the step list, goes to the
 * first step and shows itself. refreshView then sets the step's picture as the background, hands
 * the tip the text "n/total" with the step text, and flags the last step. Next moves forward until
 * the last step, Learn again returns to the first, and the tip's stop signal hides everything and
 * emits emitQuickStartFinish. resetControlLocation puts the tip at the fixed position of the
 * current step.
 */
#include "app/QQuickStartWidget.h"

#include "app/QQuickStartTip.h"
#include "foundation/paths/QRNProjectPath.h"

QQuickStartWidget::QQuickStartWidget(QWidget* parent)
    : QRNWidget(parent)
{
    setBackgrounColor(Qt::transparent);
    setFocusPolicy(Qt::WheelFocus);
    m_tip = new QQuickStartTip(this);
    m_tip->hide();
    connect(m_tip, &QQuickStartTip::emitBtnAgain, this, &QQuickStartWidget::OnBtnAgain);
    connect(m_tip, &QQuickStartTip::emitBtnNext, this, &QQuickStartWidget::OnBtnNext);
    connect(m_tip, &QQuickStartTip::emitBtnStop, this, &QQuickStartWidget::OnStop);
}

void QQuickStartWidget::retranslateUi()
{
    m_tip->retranslateUi();
}

void QQuickStartWidget::InitInfo()
{
    const QString images = QRNProjectPath::getResourcePath(QString()) + QStringLiteral("/image/QuickStart/");
    // The blanks leave room for the step number that the tip paints over the first line.
    const QString indent(8, QLatin1Char(' '));
    // Cleared first, so a second OnStart does not add five more steps.
    m_steps.clear();
    m_steps.append({images + QStringLiteral("eg_bg1.png"), QPoint(583, 468),
                    indent + tr("Select or add a third-party application as a capture target."), 0});
    m_steps.append({images + QStringLiteral("eg_bg2.png"), QPoint(354, 77),
                    indent + tr("Select the audio format, click the \"Start\" button, and then play the audio source in "
                                "the target program. The program will immediately capture the audio automatically."),
                    0});
    m_steps.append({images + QStringLiteral("eg_bg3.png"), QPoint(339, 78),
                    indent + tr("When the target music capture is complete, click the \"%1\" button.").arg(tr("Stop")), 0});
    // The only step with direction 1, so its tip bubble is shown turned.
    m_steps.append({images + QStringLiteral("eg_bg4.png"), QPoint(600, 426),
                    indent + tr("You can crop, merge audio and edit audio ID3 tags. Then click \"%1\" to save the "
                                "captured audio locally.")
                                 .arg(tr("Save")),
                    1});
    m_steps.append({images + QStringLiteral("eg_bg5.png"), QPoint(486, 249),
                    indent + tr("Locally saved music will be displayed in the history list, allowing you to play and "
                                "enjoy it."),
                    0});
}

void QQuickStartWidget::OnStart()
{
    // Rebuilt on each start, so the texts come from tr() in the language that is current then.
    InitInfo();
    m_index = 0;
    refreshView();
    show();
}

void QQuickStartWidget::refreshView()
{
    // An index outside the list, as with an empty one, leaves the view as it is.
    if (m_index < 0 || m_index >= m_steps.size())
        return;
    const Step& step = m_steps.at(m_index);
    setBackgroundImage(step.image, true);
    // For example, the third of five steps reads "3/5".
    const QString number = QStringLiteral("%1/%2").arg(m_index + 1).arg(m_steps.size());
    // The last step is the one whose number equals the count, so its tip offers Learn again and
    // Finish instead of Skip and Next.
    m_tip->setTipInfo(number, step.text, step.direction, 0, m_index + 1 == m_steps.size());
    m_tip->show();
    resetControlLocation();
}

void QQuickStartWidget::OnBtnNext()
{
    // On the last step Next does nothing; that step hides Next anyway.
    if (m_index < m_steps.size() - 1) {
        ++m_index;
        refreshView();
    }
}

void QQuickStartWidget::OnBtnAgain()
{
    m_index = 0;
    refreshView();
}

void QQuickStartWidget::OnStop()
{
    hide();
    m_tip->hide();
    emit emitQuickStartFinish();
}

void QQuickStartWidget::resetControlLocation()
{
    QRNWidget::resetControlLocation();
    // The tip sits at its step's fixed point, which matches where that step's picture shows the
    // control being explained.
    if (m_tip && m_index >= 0 && m_index < m_steps.size())
        m_tip->move(m_steps.at(m_index).tipPos);
}
