// Draws the program's control images from the table in resources/images.txt.
// Usage: imagegen <table> <output folder>
// Every picture is drawn at double resolution; state strips put the states side by side.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QtMath>

#include <cmath>
#include <cstdio>

namespace {

struct Row
{
    QString path;
    int width = 0;
    int height = 0;
    int states = 1;
    QString shape;
    int radius = 0;
    QColor fill;
    QColor border;
    QString glyph;
    QColor glyphColor;
    QMap<QString, QString> options;
};

// The look of one picture of a row.
struct Look
{
    QColor fill;
    QColor border;
    QColor glyph;
};

QColor parseColor(const QString& text)
{
    if (text == QLatin1String("-"))
        return QColor();
    QColor color(text);
    return color;
}

QColor faded(const QColor& c)
{
    if (!c.isValid())
        return c;
    const int grey = qGray(c.rgb());
    QColor out(grey, grey, grey, c.alpha());
    return QColor((c.red() + out.red() * 2) / 3, (c.green() + out.green() * 2) / 3, (c.blue() + out.blue() * 2) / 3,
                  c.alpha() * 55 / 100);
}

// Normal, hover, pressed and disabled looks; an option names a state's fill or border outright.
Look lookFor(const Row& row, int state, int states)
{
    Look look{row.fill, row.border, row.glyphColor};
    if (states == 2) {
        if (state == 1)
            look = Look{faded(row.fill), faded(row.border), faded(row.glyphColor)};
        return look;
    }
    switch (state) {
    case 1:
        look.fill = row.options.contains("hover") ? parseColor(row.options["hover"]) : row.fill.lighter(115);
        if (look.border.isValid())
            look.border = look.border.lighter(135);
        if (look.glyph.isValid() && row.options.contains("hover"))
            look.glyph = Qt::white;
        break;
    case 2:
        look.fill = row.options.contains("pressed") ? parseColor(row.options["pressed"]) : row.fill.darker(120);
        if (row.options.contains("accent"))
            look.border = parseColor(row.options["accent"]);
        else if (look.border.isValid())
            look.border = look.border.darker(115);
        if (look.glyph.isValid() && row.options.contains("pressed"))
            look.glyph = Qt::white;
        break;
    case 3:
        look = Look{faded(row.fill), faded(row.border), faded(row.glyphColor)};
        break;
    default:
        break;
    }
    return look;
}

void drawGlyph(QPainter& p, const QRectF& box, const QString& glyph, const QColor& color)
{
    if (glyph == QLatin1String("-") || !color.isValid())
        return;
    const double s = qMin(box.width(), box.height());
    const QPointF c = box.center();
    QPen pen(color, qMax(2.0, s * 0.11), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const double u = s / 2;
    if (glyph == QLatin1String("cross")) {
        const double k = u * 0.42;
        p.drawLine(QPointF(c.x() - k, c.y() - k), QPointF(c.x() + k, c.y() + k));
        p.drawLine(QPointF(c.x() + k, c.y() - k), QPointF(c.x() - k, c.y() + k));
    } else if (glyph == QLatin1String("check")) {
        QPainterPath path(QPointF(c.x() - u * 0.45, c.y() + u * 0.02));
        path.lineTo(c.x() - u * 0.12, c.y() + u * 0.35);
        path.lineTo(c.x() + u * 0.48, c.y() - u * 0.32);
        p.drawPath(path);
    } else if (glyph == QLatin1String("exclaim")) {
        p.drawLine(QPointF(c.x(), c.y() - u * 0.5), QPointF(c.x(), c.y() + u * 0.12));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(c.x(), c.y() + u * 0.46), pen.widthF() * 0.62, pen.widthF() * 0.62);
    } else if (glyph == QLatin1String("question")) {
        QPainterPath path;
        const QRectF arc(c.x() - u * 0.32, c.y() - u * 0.56, u * 0.64, u * 0.6);
        path.arcMoveTo(arc, 160);
        path.arcTo(arc, 160, -250);
        path.quadTo(QPointF(c.x(), c.y() - u * 0.02), QPointF(c.x(), c.y() + u * 0.14));
        p.drawPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(c.x(), c.y() + u * 0.46), pen.widthF() * 0.62, pen.widthF() * 0.62);
    } else if (glyph == QLatin1String("minus")) {
        p.drawLine(QPointF(c.x() - u * 0.45, c.y()), QPointF(c.x() + u * 0.45, c.y()));
    } else if (glyph == QLatin1String("plus")) {
        p.drawLine(QPointF(c.x() - u * 0.45, c.y()), QPointF(c.x() + u * 0.45, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - u * 0.45), QPointF(c.x(), c.y() + u * 0.45));
    } else if (glyph == QLatin1String("arrow-up") || glyph == QLatin1String("arrow-down")) {
        const double k = glyph == QLatin1String("arrow-up") ? -1 : 1;
        QPainterPath path(QPointF(c.x() - u * 0.4, c.y() - k * u * 0.2));
        path.lineTo(c.x(), c.y() + k * u * 0.2);
        path.lineTo(c.x() + u * 0.4, c.y() - k * u * 0.2);
        p.drawPath(path);
    } else if (glyph == QLatin1String("search")) {
        const double r = u * 0.5;
        const QPointF lens(c.x() - u * 0.15, c.y() - u * 0.15);
        p.drawEllipse(lens, r, r);
        p.drawLine(QPointF(lens.x() + r * 0.72, lens.y() + r * 0.72), QPointF(c.x() + u * 0.8, c.y() + u * 0.8));
    } else if (glyph == QLatin1String("wave")) {
        // Level bars of a sound, tallest in the middle.
        static const double heights[] = {0.3, 0.6, 1.0, 0.75, 0.45};
        pen.setWidthF(s * 0.09);
        p.setPen(pen);
        for (int i = 0; i < 5; ++i) {
            const double x = c.x() + (i - 2) * u * 0.3, h = heights[i] * u * 0.55;
            p.drawLine(QPointF(x, c.y() - h), QPointF(x, c.y() + h));
        }
    } else if (glyph == QLatin1String("knob-left") || glyph == QLatin1String("knob-right")) {
        // The knob of a switch, at the end its state names.
        const double r = box.height() * 0.36;
        const double x = glyph == QLatin1String("knob-left") ? box.left() + box.height() / 2 : box.right() - box.height() / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(x, c.y()), r, r);
    } else if (glyph == QLatin1String("dot")) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(c, u * 0.4, u * 0.4);
    } else if (glyph == QLatin1String("play") || glyph == QLatin1String("next") || glyph == QLatin1String("prev")) {
        // A filled triangle; next and previous add a bar at the tip.
        const double k = glyph == QLatin1String("prev") ? -1 : 1;
        QPainterPath path(QPointF(c.x() - k * u * 0.35, c.y() - u * 0.45));
        path.lineTo(c.x() + k * u * 0.45, c.y());
        path.lineTo(c.x() - k * u * 0.35, c.y() + u * 0.45);
        path.closeSubpath();
        p.setBrush(color);
        p.drawPath(path);
        if (glyph != QLatin1String("play"))
            p.drawLine(QPointF(c.x() + k * u * 0.5, c.y() - u * 0.45), QPointF(c.x() + k * u * 0.5, c.y() + u * 0.45));
    } else if (glyph == QLatin1String("split")) {
        // A cut line with a wedge pointing away from it on each side.
        p.drawLine(QPointF(c.x(), box.top() + s * 0.2), QPointF(c.x(), box.bottom() - s * 0.2));
        p.setBrush(color);
        for (const double k : {-1.0, 1.0}) {
            QPainterPath wedge(QPointF(c.x() + k * u * 0.25, c.y() - u * 0.3));
            wedge.lineTo(c.x() + k * u * 0.6, c.y());
            wedge.lineTo(c.x() + k * u * 0.25, c.y() + u * 0.3);
            wedge.closeSubpath();
            p.drawPath(wedge);
        }
    } else if (glyph == QLatin1String("pause")) {
        p.drawLine(QPointF(c.x() - u * 0.22, c.y() - u * 0.42), QPointF(c.x() - u * 0.22, c.y() + u * 0.42));
        p.drawLine(QPointF(c.x() + u * 0.22, c.y() - u * 0.42), QPointF(c.x() + u * 0.22, c.y() + u * 0.42));
    } else if (glyph == QLatin1String("volume") || glyph == QLatin1String("mute")) {
        // A speaker; sound waves beside it, or a cross when silent.
        QPainterPath path(QPointF(c.x() - u * 0.55, c.y() - u * 0.18));
        path.lineTo(c.x() - u * 0.3, c.y() - u * 0.18);
        path.lineTo(c.x(), c.y() - u * 0.45);
        path.lineTo(c.x(), c.y() + u * 0.45);
        path.lineTo(c.x() - u * 0.3, c.y() + u * 0.18);
        path.lineTo(c.x() - u * 0.55, c.y() + u * 0.18);
        path.closeSubpath();
        p.setBrush(color);
        p.drawPath(path);
        p.setBrush(Qt::NoBrush);
        if (glyph == QLatin1String("mute")) {
            p.drawLine(QPointF(c.x() + u * 0.2, c.y() - u * 0.2), QPointF(c.x() + u * 0.55, c.y() + u * 0.2));
            p.drawLine(QPointF(c.x() + u * 0.55, c.y() - u * 0.2), QPointF(c.x() + u * 0.2, c.y() + u * 0.2));
        } else {
            p.drawArc(QRectF(c.x() - u * 0.3, c.y() - u * 0.4, u * 0.8, u * 0.8), -50 * 16, 100 * 16);
        }
    } else if (glyph == QLatin1String("max") || glyph == QLatin1String("normal")) {
        // Full screen: an open frame; restore: a smaller closed one.
        const double k = glyph == QLatin1String("max") ? 0.45 : 0.3;
        p.drawRect(QRectF(c.x() - u * k, c.y() - u * k, 2 * u * k, 2 * u * k));
    } else if (glyph == QLatin1String("rotate")) {
        // Most of a circle ending in an arrowhead that points on round, drawn
        // twice so that a dark rim keeps it visible over any picture.
        const double r = u * 0.44;
        const QRectF ring(c.x() - r, c.y() - r, 2 * r, 2 * r);
        QPainterPath arrow;
        arrow.arcMoveTo(ring, 60);
        arrow.arcTo(ring, 60, 250);
        const double end = qDegreesToRadians(310.0);
        const QPointF at(c.x() + r * std::cos(end), c.y() - r * std::sin(end));
        const QPointF ahead(-std::sin(end), -std::cos(end)); // onwards, counter-clockwise on screen
        const QPointF side(ahead.y(), -ahead.x());
        const double k = u * 0.3;
        QPainterPath head(at + k * side);
        head.lineTo(at + 1.2 * k * ahead);
        head.lineTo(at - k * side);
        head.closeSubpath();
        for (const QColor& ink : {QColor(0, 0, 0, 200), color}) {
            const bool rim = ink != color;
            const double width = qMax(2.0, s * 0.08);
            p.setPen(QPen(ink, rim ? width + 3 : width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(arrow);
            p.setBrush(ink);
            p.drawPath(head);
        }
    } else {
        std::fprintf(stderr, "imagegen: unknown glyph %s\n", qPrintable(glyph));
    }
}

// One picture in the pixel rectangle cell (already doubled).
void drawPicture(QPainter& p, const QRectF& cell, const Row& row, const Look& look)
{
    const double radius = row.radius * 2;
    p.setRenderHint(QPainter::Antialiasing, true);
    if (row.shape == QLatin1String("panel")) {
        const double shadow = row.options.value("shadow", "0").toInt() * 2;
        const QRectF body = cell.adjusted(shadow, shadow, -shadow, -shadow);
        // A soft shadow: rings of falling opacity around the body.
        for (int i = int(shadow); i > 0; --i) {
            const double t = 1.0 - double(i) / (shadow + 1);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, int(7 * t * t + 1)));
            p.drawRoundedRect(body.adjusted(-i, -i + 2, i, i + 2), radius + i, radius + i);
        }
        QPainterPath outline;
        outline.addRoundedRect(body, radius, radius);
        p.setPen(Qt::NoPen);
        p.setBrush(look.fill);
        p.drawPath(outline);
        const QColor band = parseColor(row.options.value("band", "-"));
        const double bottom = row.options.value("bottom", "0").toInt() * 2;
        if (band.isValid() && bottom > 0) {
            p.save();
            p.setClipPath(outline);
            const double top = body.bottom() - bottom;
            p.fillRect(QRectF(body.left(), top, body.width(), bottom), band);
            // The line lies wholly inside the strip: half of it above the strip's edge would
            // fall into the stretched cells of the picture and smear over a tall box.
            p.setPen(QPen(look.border, 2));
            p.drawLine(QPointF(body.left(), top + 1), QPointF(body.right(), top + 1));
            p.restore();
        }
        if (look.border.isValid()) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(look.border, 2));
            p.drawRoundedRect(body.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
        }
        return;
    }
    if (row.shape == QLatin1String("bubble")) {
        // A rounded box with a pointer on its top edge, its apex at x = arrow on the top line.
        const double reach = row.options.value("reach", "8").toInt() * 2;
        const double apex = cell.left() + row.options.value("arrow", "32").toInt() * 2;
        const QRectF body = cell.adjusted(1, reach + 1, -1, -1);
        QPainterPath outline;
        outline.addRoundedRect(body, radius, radius);
        QPainterPath pointer;
        pointer.moveTo(apex - reach, body.top() + 2);
        pointer.lineTo(apex, cell.top() + 1);
        pointer.lineTo(apex + reach, body.top() + 2);
        pointer.closeSubpath();
        p.setPen(look.border.isValid() ? QPen(look.border, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin)
                                       : QPen(Qt::NoPen));
        p.setBrush(look.fill);
        p.drawPath(outline.united(pointer).simplified());
        return;
    }
    const double inset = look.border.isValid() ? 1 : 0;
    const QRectF shape = cell.adjusted(inset, inset, -inset, -inset);
    p.setPen(look.border.isValid() ? QPen(look.border, 2) : QPen(Qt::NoPen));
    p.setBrush(look.fill.isValid() ? QBrush(look.fill) : QBrush(Qt::NoBrush));
    if (row.shape == QLatin1String("circle"))
        p.drawEllipse(shape.adjusted(1, 1, -1, -1));
    else if (row.shape == QLatin1String("rect") || row.shape == QLatin1String("edit"))
        p.drawRoundedRect(shape, radius, radius);
    drawGlyph(p, cell, row.glyph, look.glyph);
}

bool parseRow(const QString& line, Row& row, QString& error)
{
    const QStringList f = line.split(QRegExp(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (f.size() < 10) {
        error = QStringLiteral("expected at least 10 columns");
        return false;
    }
    bool ok[4];
    row.path = f[0];
    row.width = f[1].toInt(&ok[0]);
    row.height = f[2].toInt(&ok[1]);
    row.states = f[3].toInt(&ok[2]);
    row.shape = f[4];
    row.radius = f[5].toInt(&ok[3]);
    row.fill = parseColor(f[6]);
    row.border = parseColor(f[7]);
    row.glyph = f[8];
    row.glyphColor = parseColor(f[9]);
    for (int i = 10; i < f.size(); ++i) {
        const int eq = f[i].indexOf(QLatin1Char('='));
        if (eq <= 0) {
            error = QStringLiteral("bad option ") + f[i];
            return false;
        }
        row.options.insert(f[i].left(eq), f[i].mid(eq + 1));
    }
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || row.width <= 0 || row.height <= 0) {
        error = QStringLiteral("bad size or number");
        return false;
    }
    if (row.states != 1 && row.states != 2 && row.states != 4) {
        error = QStringLiteral("states must be 1, 2 or 4");
        return false;
    }
    if (row.path.contains(QLatin1String("..")) || QDir::isAbsolutePath(row.path)) {
        error = QStringLiteral("path must stay inside the output folder");
        return false;
    }
    return true;
}

}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: imagegen <table> <output folder>\n");
        return 2;
    }
    QFile table(QString::fromLocal8Bit(argv[1]));
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "imagegen: cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    QTextStream in(&table);
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        Row row;
        QString error;
        if (!parseRow(line, row, error)) {
            std::fprintf(stderr, "%s:%d: %s\n", argv[1], lineNumber, qPrintable(error));
            return 1;
        }
        const int cellW = row.width * 2, cellH = row.height * 2;
        QImage image(cellW * row.states, cellH, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        for (int state = 0; state < row.states; ++state)
            drawPicture(painter, QRectF(state * cellW, 0, cellW, cellH), row, lookFor(row, state, row.states));
        painter.end();

        const QString target = out.filePath(row.path);
        if (!QDir().mkpath(QFileInfo(target).path())
            || !image.convertToFormat(QImage::Format_ARGB32).save(target, "PNG")) {
            std::fprintf(stderr, "imagegen: cannot write %s\n", qPrintable(target));
            return 1;
        }
    }
    return 0;
}
