/*
 * A speech bubble for one step of the quick-start guide. setTipInfo sets the bubble picture,
 * turned by 180 degrees when direction is 1, and wraps the tip text into the label. It also sizes
 * the widget to the number of lines and shows either Skip and Next or, on the last step, Learn
 * again and Finish. resetControlLocation puts the label at the top left and both button pairs on
 * one centre line near the bottom. paintEvent draws the step text in bold at the label's corner.
 * The buttons only pass their clicks on as signals, and Skip and Finish both emit emitBtnStop.
 */
#include "app/QQuickStartTip.h"

#include "foundation/paths/QRNProjectPath.h"
#include "frame/style/QInitCtrlStyle.h"
#include "widgets/controls/QRNBaseButton.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTransform>

namespace {
const int kTipWidth = 294;
const int kTextWidth = 264;
const int kMaxLines = 20;
const int kButtonHeight = 20;
const int kButtonPadding = 16;
}

QQuickStartTip::QQuickStartTip(QWidget* parent)
    : QRNWidget(parent)
{
    Init();
}

void QQuickStartTip::Init()
{
    setBackgrounColor(Qt::transparent);
    m_btnSkip = new QRNBaseButton(this);
    m_btnNext = new QRNBaseButton(this);
    m_btnAgain = new QRNBaseButton(this);
    m_btnFinish = new QRNBaseButton(this);
    m_label = new QLabel(this);
    QInitCtrlStyle::InitRNButton(m_btnSkip, 50, kButtonHeight);
    QInitCtrlStyle::InitRNButton(m_btnAgain, 84, kButtonHeight);
    QInitCtrlStyle::InitRNButton1(m_btnNext, 50, kButtonHeight);
    QInitCtrlStyle::InitRNButton1(m_btnFinish, 60, kButtonHeight);
    QInitCtrlStyle::InitLabel(m_label, 12, false);
    connect(m_btnSkip, &QRNBaseButton::clicked, this, &QQuickStartTip::emitBtnStop);
    connect(m_btnFinish, &QRNBaseButton::clicked, this, &QQuickStartTip::emitBtnStop);
    connect(m_btnNext, &QRNBaseButton::clicked, this, &QQuickStartTip::emitBtnNext);
    connect(m_btnAgain, &QRNBaseButton::clicked, this, &QQuickStartTip::emitBtnAgain);
    retranslateUi();
}

void QQuickStartTip::retranslateUi()
{
    // Each button is as wide as its text or its least room, whichever is larger, plus padding.
    const struct {
        QRNBaseButton* button;
        QString text;
        int room;
    } buttons[] = {
        {m_btnSkip, tr("Skip"), 34},
        {m_btnNext, tr("Next"), 34},
        {m_btnAgain, tr("Learn again"), 68},
        {m_btnFinish, tr("Finish"), 44},
    };
    for (const auto& entry : buttons) {
        // Only the height is set here. Room plus padding equals the widths Init created the
        // buttons with: 34 + 16 = 50 for Skip and Next, 68 + 16 = 84 for Learn again, 44 + 16 = 60
        // for Finish.
        entry.button->resize(entry.button->width(), kButtonHeight);
        QInitCtrlStyle::InitBtnRetranslate(entry.button, entry.room + kButtonPadding, entry.text, false, RN_UI::CS_Button,
                                           kButtonPadding);
    }
    // Right-hand buttons are placed from their own width, so they are placed again once a
    // translation may have changed it.
    resetControlLocation();
}

void QQuickStartTip::setTipInfo(const QString& stepText, const QString& tipText, int direction, int, bool lastStep)
{
    m_direction = direction;
    // Only one button of each side's pair is visible at a time, since resetControlLocation puts
    // both buttons of a side in the same place.
    m_btnSkip->setVisible(!lastStep);
    m_btnNext->setVisible(!lastStep);
    m_btnFinish->setVisible(lastStep);
    m_btnAgain->setVisible(lastStep);

    QImage bubble(QRNProjectPath::getResourcePath(QString()) + QStringLiteral("/image/QuickStart/eg_tip.png"));
    if (direction == 1)
        bubble = bubble.transformed(QTransform().rotate(180));
    setBackgroundImage(bubble, false);
    const rectSize corner{65, 30};
    setGridViewInfo(corner, corner, corner, corner);

    const QFontMetrics metrics(m_label->font());
    const QString lines = QInitCtrlStyle::InitStringLineFeed(tipText, metrics, kTextWidth, kMaxLines);
    m_label->setText(lines);
    m_stepText = stepText;

    // The line count is the number of line feeds plus one. For example, with a line height of 15
    // and three lines, the tip becomes 15 * 3 + 78 = 123 pixels high.
    const int lineCount = lines.count(QChar(0x0A)) + 1;
    setFixedSize(kTipWidth, metrics.height() * lineCount + 78);
    // The button line is measured from the bottom, so it must follow the new height.
    resetControlLocation();
    update();
}

void QQuickStartTip::resetControlLocation()
{
    QRNWidget::resetControlLocation();
    // The buttons are created before the label in Init, so once the label exists this check covers
    // them too.
    if (!m_label)
        return;
    const int w = width(), h = height();
    // A turned bubble moves both the label (24 instead of 32) and the button line (-35 instead of
    // -27) up by 8. For example, a height of 123 and direction 0 give a centre line of 95 and a
    // button top of 85.
    const int a = m_direction == 1 ? -35 : -27;
    m_label->adjustSize();
    m_label->move(18, m_direction == 1 ? 24 : 32);
    const int centreLine = h - 1 + a;
    for (QRNBaseButton* right : {m_btnNext, m_btnFinish})
        right->move(w - right->width() - 18, centreLine - right->height() / 2);
    for (QRNBaseButton* left : {m_btnSkip, m_btnAgain})
        left->move(18, centreLine - left->height() / 2);
}

void QQuickStartTip::paintEvent(QPaintEvent* event)
{
    QRNWidget::paintEvent(event);
    QPainter painter(this);
    QFont font(QStringLiteral("helvetica neue"));
    font.setPixelSize(14);
    font.setStyleName(QStringLiteral("Bold"));
    font.setBold(true);
    painter.setFont(font);
    // The step number takes the label's text colour, so both read as one text.
    painter.setPen(m_label->palette().color(QPalette::WindowText));
    const QPoint at = m_label->pos();
    // Over the blanks that open the label's first line.
    painter.drawText(QRect(QPoint(at.x(), at.y() - 2), QPoint(at.x() + 25, at.y() + 21)), Qt::AlignLeft | Qt::AlignTop,
                     m_stepText);
}
