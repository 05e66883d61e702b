/*
 * Shows a cover picture centred in the widget and paints a rounded-corner mask over it;
 * setCoverImage stores the picture and repaints, and paintEvent draws the picture first and the
 * mask second.
 */
#include "app/QCoverContainter.h"

#include "widgets/controls/QRNRoundedMarkWgt.h"

#include <QPainter>

QCoverContainter::QCoverContainter(QWidget* parent)
    : QRNWidget(parent)
    , m_mask(QRNRoundedMarkWgt::createRoundedImage(QSize(140, 140), 4, QColor(26, 28, 38), Qt::transparent))
{
}

void QCoverContainter::setCoverImage(const QImage& image)
{
    // A picture larger than the widget in either dimension is shrunk to fit with its aspect ratio
    // kept; a smaller one keeps its own size and stays centred.
    if (image.width() > width() || image.height() > height())
        m_cover = image.scaled(size(), Qt::KeepAspectRatio, Qt::FastTransformation);
    else
        m_cover = image;
    update();
}

void QCoverContainter::paintEvent(QPaintEvent* event)
{
    QRNWidget::paintEvent(event);
    QPainter painter(this);
    if (!m_cover.isNull())
        painter.drawImage((width() - m_cover.width()) / 2, (height() - m_cover.height()) / 2, m_cover);
    // The mask is drawn last and stretched to the whole widget, so its corners cover the picture's
    // edges.
    painter.drawImage(rect(), m_mask);
}
