/*
 * A proxy style that paints push buttons from a picture strip instead of the base style, then adds
 * a round numbered badge. drawControl takes over CE_PushButton only while a picture is present;
 * every other element goes to the base style. The picture is given either directly or as a shared
 * future. The future is waited on and stored the first time the picture is needed, then dropped.
 * DrawButton runs the background, text and badge as separate virtual steps in that order.
 */
#include "widgets/views/QDelegateStyleWidget.h"

#include "widgets/views/QRNStyleButton.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionButton>

struct QDelegateStyleWidget::Private
{
    QImage m_imgDraw;
    std::shared_future<QImage> m_imgSoon;
    bool m_bNineGrid = false;

    // Resolving the future blocks until it is ready. Resetting it afterwards makes later calls
    // return the stored image without waiting again.
    const QImage& image()
    {
        if (m_imgSoon.valid()) {
            m_imgDraw = m_imgSoon.get();
            m_imgSoon = std::shared_future<QImage>();
        }
        return m_imgDraw;
    }
};

QDelegateStyleWidget::QDelegateStyleWidget(QStyle* baseStyle)
    : QProxyStyle(baseStyle)
    , d(new Private)
{
}

QDelegateStyleWidget::~QDelegateStyleWidget()
{
    delete d;
}

void QDelegateStyleWidget::setDrawImage(const QImage& image)
{
    // Dropping any pending future keeps a later image() call from replacing this picture with the
    // future's result.
    d->m_imgSoon = std::shared_future<QImage>();
    d->m_imgDraw = image;
}

void QDelegateStyleWidget::setDrawImage(const std::shared_future<QImage>& image)
{
    d->m_imgSoon = image;
    // The old picture is cleared so nothing stale is shown. The future's result replaces it on the
    // next image() call.
    d->m_imgDraw = QImage();
}

QImage QDelegateStyleWidget::drawImage() const { return d->image(); }
void QDelegateStyleWidget::setNineGrid(bool nineGrid) { d->m_bNineGrid = nineGrid; }
bool QDelegateStyleWidget::nineGrid() const { return d->m_bNineGrid; }

void QDelegateStyleWidget::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                       const QWidget* widget) const
{
    // A null strip falls back to the base style's button, including a future that resolved to a
    // null image.
    if (element != CE_PushButton || d->image().isNull()) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    DrawButton(option, painter, widget);
}

void QDelegateStyleWidget::DrawButton(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    // Options that are not button options, or that are too old, are ignored, and nothing is
    // painted for this element.
    if (!button || button->version < 1)
        return;
    DrawBackground(option, painter, widget);
    DrawBottonText(option, painter, widget);
    DrawDigitalTag(option, painter, widget);
}

void QDelegateStyleWidget::DrawBackground(const QStyleOption* option, QPainter* painter, const QWidget*) const
{
    if (!option || !painter)
        return;
    // Chooses the picture index passed to statePicture, checking hover first. A hovered button
    // gets 1 even while pressed, a pressed one gets 2, an enabled one gets 0, and any other gets
    // 3.
    int picture = 3;
    if (option->state & State_MouseOver)
        picture = 1;
    else if (option->state & State_Sunken)
        picture = 2;
    else if (option->state & State_Enabled)
        picture = 0;
    // save/restore keeps any painter changes made by the drawing helper from reaching the later
    // steps.
    painter->save();
    QBaseImageDraw::drawBtnImageBg(*painter, option->rect, QBaseImageDraw::statePicture(d->image(), picture),
                                   d->m_bNineGrid);
    painter->restore();
}

void QDelegateStyleWidget::DrawBottonText(const QStyleOption*, QPainter*, const QWidget*) const {}

void QDelegateStyleWidget::DrawDigitalTag(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* button = qobject_cast<const QRNStyleButton*>(widget);
    // No badge is drawn for widgets other than QRNStyleButton, or for counts below 1.
    if (!button || !option || !painter || button->getDigitaTag() < 1)
        return;
    const int count = button->getDigitaTag();
    // Counts of 100 or more are capped in the text. For example, 7 shows as 7 and 250 shows as
    // 99+.
    const QString text = count < 100 ? QString::number(count) : QStringLiteral("99+");
    QFont font = button->font();
    font.setPixelSize(button->getTagPixelSize());
    QSize size = button->getTagDrawSize();
    // Without a configured size, the badge fits the text's bounding box plus 3 px on each side.
    if (size.width() <= 0 || size.height() <= 0)
        size = QFontMetrics(font).boundingRect(text).size() + QSize(6, 6);
    // The larger side is used for both width and height, so the badge is a circle rather than an
    // oval.
    const int diameter = qMax(size.width(), size.height());
    // Before the offset is applied, the badge is centred near the cell's top-right corner. For
    // example, right edge 100 and width 21 give a left edge of 100 - 11 = 89.
    const QPoint offset = button->getTagPosOffset();
    // The offset's x moves the badge vertically and its y horizontally.
    const QRect square(option->rect.right() + offset.y() - (size.width() + 1) / 2,
                       option->rect.top() + offset.x() - (size.height() + 1) / 2, diameter, diameter);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    // With NoPen the ellipse is filled only, and antialiasing smooths its edge.
    painter->setPen(Qt::NoPen);
    painter->setBrush(button->getTagBgColor());
    painter->drawEllipse(square);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setFont(font);
    painter->setPen(button->getTagTextColor());
    painter->drawText(square, Qt::AlignCenter, text);
    painter->restore();
}
