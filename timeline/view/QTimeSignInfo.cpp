/*
 * Helpers for a timeline marker: a fresh id per call, the marker button's four-frame image and the
 * hover text built from the marker's name, time and note.
 */
#include "timeline/view/QTimeSignInfo.h"

#include "timeline/model/QTimelinePrivate.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <atomic>

quint64 QTimeSignInfo::newId()
{
    // Shared by all markers and atomic, so concurrent calls get distinct ids; the first is 1, so 0
    // never names a marker.
    static std::atomic<quint64> last{0};
    return ++last;
}

QImage QTimeSignInfo::signBtnImage()
{
    // Four 24-wide frames of a 22 x 26 pin: the first filled blue with a near-invisible outline,
    // the other three with a cyan outline.
    QImage image(96, 28, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPolygon pin({QPoint(1, 1), QPoint(22, 1), QPoint(22, 14), QPoint(12, 26), QPoint(1, 14)});
    painter.setPen(QPen(QColor(255, 0, 0, 1), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(QColor(0, 127, 227, 255));
    painter.translate(1, 1);
    painter.drawPolygon(pin, Qt::OddEvenFill);
    painter.setPen(QPen(QColor(23, 239, 238, 255), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    for (int frame = 1; frame < 4; ++frame) {
        painter.translate(24, 0);
        painter.drawPolygon(pin, Qt::OddEvenFill);
    }
    return image;
}

QString QTimeSignInfo::tipText(const QTimelinePrivate& info, QFont font) const
{
    QString text;
    if (!name.isEmpty())
        text = QFontMetrics(font).elidedText(name, Qt::ElideRight, 300) + QLatin1Char('\n');
    text += info.timeConvertSting(time);
    if (!note.isEmpty())
        text += QLatin1Char('\n') + info.cutStringLine(info.splitStringline(note, font), 4);
    return text;
}
