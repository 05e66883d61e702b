/*
 * A frameless tip box: setText splits the text at line breaks, wraps each line to maxTextWidth
 * through QTimelinePrivate::wrapText, measures the wrapped lines and resizes the widget to that
 * size plus padding. paintEvent draws a rounded Window-coloured box with the wrapped text, and any
 * mouse press closes it.
 */
#include "timeline/view/QBlockTipsWgt.h"

#include "timeline/model/QTimelinePrivate.h"

#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QPainter>

#include <algorithm>

namespace {
const int kMinimumWidth = 50;
const int kHorizontalPadding = 20;
const int kVerticalPadding = 10;
}

// textWidth and textHeight stay -1 until the first setText.
struct QBlockTipsWgt::Private
{
    QGraphicsDropShadowEffect* shadow = nullptr;
    int borderRadius = 3;
    int maxTextWidth = 500;
    QString text;
    QString shownText;
    int textWidth = -1;
    int textHeight = -1;
};

QBlockTipsWgt::QBlockTipsWgt(QWidget* parent)
    : QWidget(parent)
    , d(new Private)
{
    // Frameless and translucent so only the rounded box and its shadow show.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumWidth(kMinimumWidth);
    setShadowEffect(QColor(Qt::gray), 5);
}

QBlockTipsWgt::~QBlockTipsWgt() { delete d; }

void QBlockTipsWgt::setShadowEffect(QColor color, int blurRadius)
{
    // One effect is made and reused; later calls only change colour and blur. Offset 0 spreads the
    // shadow evenly on all sides.
    if (!d->shadow)
        d->shadow = new QGraphicsDropShadowEffect(this);
    d->shadow->setOffset(0, 0);
    d->shadow->setColor(color);
    d->shadow->setBlurRadius(blurRadius);
    setGraphicsEffect(d->shadow);
}

void QBlockTipsWgt::setBorderRadius(int radius) { d->borderRadius = radius; }

void QBlockTipsWgt::setText(QString text)
{
    d->text = text;
    calcTextSize();
    calcBoxRect();
}

void QBlockTipsWgt::calcBoxRect()
{
    // Text size plus padding: a 120 by 32 text gives 140 by 42; paint puts the text at (10, 5),
    // half of each padding.
    resize(d->textWidth + kHorizontalPadding, d->textHeight + kVerticalPadding);
}

QString QBlockTipsWgt::splitStringline(QString text)
{
    return QTimelinePrivate::wrapText(text, font(), d->maxTextWidth);
}

QString QBlockTipsWgt::shownText() const { return d->shownText; }
QSize QBlockTipsWgt::textSize() const { return QSize(d->textWidth, d->textHeight); }

void QBlockTipsWgt::calcTextSize()
{
    d->shownText = d->text;
    d->textWidth = 0;
    d->textHeight = 0;
    // Empty text leaves the size 0 by 0, so the widget asks for 20 by 10 and the minimum width
    // raises it to 50.
    if (d->text.isEmpty())
        return;
    const QFontMetrics metrics(font());
    QStringList pieces;
    for (const QString& line : d->text.split(QLatin1Char('\n'))) {
        const QString wrapped = splitStringline(line);
        pieces << wrapped;
        for (const QString& part : wrapped.split(QLatin1Char('\n'))) {
            // Each wrapped piece is measured as one line: the widest sets the width and the
            // heights add up.
            const QRect box = metrics.boundingRect(QRect(), Qt::TextSingleLine, part);
            d->textWidth = std::max(d->textWidth, box.width());
            d->textHeight += box.height();
        }
    }
    d->shownText = pieces.join(QLatin1Char('\n'));
    // Non-empty text is never measured narrower than 50.
    d->textWidth = std::max(d->textWidth, kMinimumWidth);
}

void QBlockTipsWgt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawRoundedRect(rect(), d->borderRadius, d->borderRadius);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRect(10, 5, d->textWidth, d->textHeight), Qt::TextWrapAnywhere, d->shownText);
}

// Any press closes the tip.
void QBlockTipsWgt::mousePressEvent(QMouseEvent*) { close(); }
void QBlockTipsWgt::showEvent(QShowEvent* event) { QWidget::showEvent(event); }
