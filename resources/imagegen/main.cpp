// Draws the program's control images from the table in resources/images.txt.
// Usage: imagegen <table> <output folder>
// Every picture is drawn at double resolution; state strips put the states side by side.

#include "Glyphs.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cstdio>

namespace {

// One table line. Sizes and the radius are in unscaled pixels and are doubled when drawn. The
// options are the name=value columns from the eleventh on, and a repeated name keeps its last
// value.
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

// "-" means "none" and gives an invalid colour. Any other text goes to QColor's name parser, and
// text it cannot parse also ends up invalid.
QColor parseColor(const QString& text)
{
    if (text == QLatin1String("-"))
        return QColor();
    QColor color(text);
    return color;
}

// Keeps a third of the colour, adds two thirds of its grey, and cuts alpha to 55%. For example,
// opaque (255,0,0) has grey 87, which gives (143,58,58) with alpha 140.
QColor faded(const QColor& c)
{
    // An invalid colour stays invalid, so a part that is absent stays absent in the disabled look.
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
    // State 0, and any state number not handled below, keeps the row's own colours.
    Look look{row.fill, row.border, row.glyphColor};
    // A two-state strip is normal then disabled.
    if (states == 2) {
        if (state == 1)
            look = Look{faded(row.fill), faded(row.border), faded(row.glyphColor)};
        return look;
    }
    switch (state) {
    case 1:
        // Without an option, hover is 15% lighter.
        look.fill = row.options.contains("hover") ? parseColor(row.options["hover"]) : row.fill.lighter(115);
        if (look.border.isValid())
            look.border = look.border.lighter(135);
        // The glyph turns white only when the row names its own hover fill.
        if (look.glyph.isValid() && row.options.contains("hover"))
            look.glyph = Qt::white;
        break;
    case 2:
        look.fill = row.options.contains("pressed") ? parseColor(row.options["pressed"]) : row.fill.darker(120);
        // An accent option sets the pressed border even on a row that has no border.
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

// One picture in the pixel rectangle cell (already doubled).
void drawPicture(QPainter& p, const QRectF& cell, const Row& row, const Look& look)
{
    // Corner radii are doubled with everything else, since the cell is already at double size.
    const double radius = row.radius * 2;
    p.setRenderHint(QPainter::Antialiasing, true);
    if (row.shape == QLatin1String("panel")) {
        // The shadow option is in unscaled pixels. The body is inset by the shadow width on all
        // four sides to leave room for it.
        const double shadow = row.options.value("shadow", "0").toInt() * 2;
        const QRectF body = cell.adjusted(shadow, shadow, -shadow, -shadow);
        // A soft shadow: rings of falling opacity around the body.
        for (int i = int(shadow); i > 0; --i) {
            // Rings are drawn from the outside in, each moved 2 pixels down, and they pile up
            // toward the body. With shadow 4: ring 4 has t = 0.2 and alpha 1, and ring 1 has t =
            // 0.8 and alpha 5.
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
        // The bottom band needs both a band colour and a positive height. It is clipped to the
        // outline so that it follows the rounded corners.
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
        // The border is drawn after the band so it lies on top. The 1-pixel inset keeps the
        // 2-pixel pen inside the body.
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
        // The pointer's base starts 2 pixels inside the body, so the two shapes overlap and their
        // union has no seam.
        pointer.moveTo(apex - reach, body.top() + 2);
        pointer.lineTo(apex, cell.top() + 1);
        pointer.lineTo(apex + reach, body.top() + 2);
        pointer.closeSubpath();
        p.setPen(look.border.isValid() ? QPen(look.border, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin)
                                       : QPen(Qt::NoPen));
        p.setBrush(look.fill);
        // Joining and simplifying the two paths lets the border run around one outline, with no
        // line across the pointer's base.
        p.drawPath(outline.united(pointer).simplified());
        return;
    }
    // With a border, the shape shrinks by 1 so the 2-pixel pen centred on its edge stays inside
    // the cell.
    const double inset = look.border.isValid() ? 1 : 0;
    const QRectF shape = cell.adjusted(inset, inset, -inset, -inset);
    p.setPen(look.border.isValid() ? QPen(look.border, 2) : QPen(Qt::NoPen));
    p.setBrush(look.fill.isValid() ? QBrush(look.fill) : QBrush(Qt::NoBrush));
    // A shape name other than circle, rect or edit draws only the glyph.
    if (row.shape == QLatin1String("circle"))
        p.drawEllipse(shape.adjusted(1, 1, -1, -1));
    else if (row.shape == QLatin1String("rect") || row.shape == QLatin1String("edit"))
        p.drawRoundedRect(shape, radius, radius);
    Glyphs::draw(p, cell, row.glyph, look.glyph);
}

bool parseRow(const QString& line, Row& row, QString& error)
{
    // Columns are split on runs of whitespace, so no column can itself contain a space.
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
        // This rejects a column without "=" and also one whose name would be empty.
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
    if (!Glyphs::isKnown(row.glyph)) {
        error = QStringLiteral("unknown glyph ") + row.glyph;
        return false;
    }
    // Any "..", even inside a file name, is refused, and so are absolute paths.
    if (row.path.contains(QLatin1String("..")) || QDir::isAbsolutePath(row.path)) {
        error = QStringLiteral("path must stay inside the output folder");
        return false;
    }
    return true;
}

}

// Exits with 2 on bad arguments and with 1 at the first unreadable, malformed or unwritable row.
// Images already written stay in place.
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
        // Every physical line is counted, blank and comment lines included, so error messages
        // point at the right line of the table.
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
        // For example, a 24x16 row with 4 states gives a 192x32 image, with cells starting at x =
        // 0, 48, 96 and 144.
        const int cellW = row.width * 2, cellH = row.height * 2;
        QImage image(cellW * row.states, cellH, QImage::Format_ARGB32_Premultiplied);
        // Cleared first, since shapes leave the corners and other unpainted areas as they were.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        for (int state = 0; state < row.states; ++state)
            drawPicture(painter, QRectF(state * cellW, 0, cellW, cellH), row, lookFor(row, state, row.states));
        // The painter has to let go of the image before the image is converted and saved.
        painter.end();

        const QString target = out.filePath(row.path);
        // Subfolders named in the row's path are created first. The premultiplied image is
        // converted to plain ARGB for the PNG.
        if (!QDir().mkpath(QFileInfo(target).path())
            || !image.convertToFormat(QImage::Format_ARGB32).save(target, "PNG")) {
            std::fprintf(stderr, "imagegen: cannot write %s\n", qPrintable(target));
            return 1;
        }
    }
    return 0;
}
