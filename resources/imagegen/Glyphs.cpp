#include "Glyphs.h"

#include <QColor>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QtMath>

#include <cmath>

namespace {

// Where and how a glyph is drawn: c is the centre, u half the smaller side of the box.
struct Ink
{
    QPainter& p;
    QRectF box;
    QColor color;
    double s;
    double u;
    QPointF c;
    QPen pen;

    QPointF at(double x, double y) const { return QPointF(c.x() + x * u, c.y() + y * u); }
    // The lines through points given as at() takes them; `closed` draws back to the first.
    QPainterPath lines(std::initializer_list<QPointF> points, bool closed = false) const
    {
        QPainterPath path;
        for (const QPointF& point : points) {
            if (path.elementCount() == 0)
                path.moveTo(at(point.x(), point.y()));
            else
                path.lineTo(at(point.x(), point.y()));
        }
        if (closed)
            path.closeSubpath();
        return path;
    }
    void stroke(double widthScale = 1.0)
    {
        QPen thinner = pen;
        thinner.setWidthF(pen.widthF() * widthScale);
        p.setPen(thinner);
        p.setBrush(Qt::NoBrush);
    }
    void fill()
    {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
    }
};

using Draw = void (*)(Ink&);

// A filled arrowhead with its tip at tip, pointing along the unit vector ahead.
QPainterPath arrowHead(QPointF tip, QPointF ahead, double length, double halfWidth)
{
    const QPointF side(-ahead.y(), ahead.x());
    const QPointF base = tip - length * ahead;
    QPainterPath head(tip);
    head.lineTo(base + halfWidth * side);
    head.lineTo(base - halfWidth * side);
    head.closeSubpath();
    return head;
}

void cross(Ink& k)
{
    const double d = 0.42;
    k.p.drawLine(k.at(-d, -d), k.at(d, d));
    k.p.drawLine(k.at(d, -d), k.at(-d, d));
}

void check(Ink& k)
{
    const QPainterPath path = k.lines({{-0.45, 0.02}, {-0.12, 0.35}, {0.48, -0.32}});
    k.p.drawPath(path);
}

void exclaim(Ink& k)
{
    k.p.drawLine(k.at(0, -0.5), k.at(0, 0.12));
    const double r = k.pen.widthF() * 0.62;
    k.fill();
    k.p.drawEllipse(k.at(0, 0.46), r, r);
}

void question(Ink& k)
{
    QPainterPath path;
    const QRectF arc(k.at(-0.32, -0.56), QSizeF(k.u * 0.64, k.u * 0.6));
    path.arcMoveTo(arc, 160);
    path.arcTo(arc, 160, -250);
    path.quadTo(k.at(0, -0.02), k.at(0, 0.14));
    k.p.drawPath(path);
    const double r = k.pen.widthF() * 0.62;
    k.fill();
    k.p.drawEllipse(k.at(0, 0.46), r, r);
}

void minus(Ink& k)
{
    k.p.drawLine(k.at(-0.45, 0), k.at(0.45, 0));
}

void plus(Ink& k)
{
    minus(k);
    k.p.drawLine(k.at(0, -0.45), k.at(0, 0.45));
}

void chevron(Ink& k, double dir)
{
    const QPainterPath path = k.lines({{-0.4, -dir * 0.2}, {0, dir * 0.2}, {0.4, -dir * 0.2}});
    k.p.drawPath(path);
}

// A lens with a handle; zoom adds a minus (and a plus's upright) inside the lens.
void magnifier(Ink& k, double radius, QPointF lens, int inner)
{
    const double r = k.u * radius;
    const QPointF centre = k.at(lens.x(), lens.y());
    k.p.drawEllipse(centre, r, r);
    k.p.drawLine(centre + QPointF(r * 0.72, r * 0.72), k.at(0.8, 0.8));
    if (inner == 0)
        return;
    const double arm = r * 0.48;
    k.stroke(0.85);
    k.p.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
    if (inner == 2)
        k.p.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
}

// Level bars of a sound, tallest in the middle.
void wave(Ink& k)
{
    static const double heights[] = {0.3, 0.6, 1.0, 0.75, 0.45};
    k.pen.setWidthF(k.s * 0.09);
    k.stroke();
    for (int i = 0; i < 5; ++i) {
        const double h = heights[i] * 0.55;
        k.p.drawLine(k.at((i - 2) * 0.3, -h), k.at((i - 2) * 0.3, h));
    }
}

// The knob of a switch, at the end its state names.
void knob(Ink& k, bool right)
{
    const double r = k.box.height() * 0.36;
    const double x = right ? k.box.right() - k.box.height() / 2 : k.box.left() + k.box.height() / 2;
    k.fill();
    k.p.drawEllipse(QPointF(x, k.c.y()), r, r);
}

// A filled triangle; next and previous add a bar at the tip.
void triangle(Ink& k, double dir, bool bar)
{
    const QPainterPath path = k.lines({{-dir * 0.35, -0.45}, {dir * 0.45, 0}, {-dir * 0.35, 0.45}}, true);
    k.p.setBrush(k.color);
    k.p.drawPath(path);
    if (bar)
        k.p.drawLine(k.at(dir * 0.5, -0.45), k.at(dir * 0.5, 0.45));
}

// A cut line with a wedge pointing away from it on each side.
void split(Ink& k)
{
    k.p.drawLine(QPointF(k.c.x(), k.box.top() + k.s * 0.2), QPointF(k.c.x(), k.box.bottom() - k.s * 0.2));
    k.p.setBrush(k.color);
    for (const double d : {-1.0, 1.0}) {
        const QPainterPath wedge = k.lines({{d * 0.25, -0.3}, {d * 0.6, 0}, {d * 0.25, 0.3}}, true);
        k.p.drawPath(wedge);
    }
}

void pause(Ink& k)
{
    k.p.drawLine(k.at(-0.22, -0.42), k.at(-0.22, 0.42));
    k.p.drawLine(k.at(0.22, -0.42), k.at(0.22, 0.42));
}

void stop(Ink& k)
{
    k.fill();
    k.p.drawRoundedRect(QRectF(k.at(-0.4, -0.4), k.at(0.4, 0.4)), k.u * 0.08, k.u * 0.08);
}

// A speaker; sound waves beside it, or a cross when silent.
void speaker(Ink& k, bool mute)
{
    const QPainterPath path
        = k.lines({{-0.55, -0.18}, {-0.3, -0.18}, {0, -0.45}, {0, 0.45}, {-0.3, 0.18}, {-0.55, 0.18}}, true);
    k.p.setBrush(k.color);
    k.p.drawPath(path);
    k.p.setBrush(Qt::NoBrush);
    if (mute) {
        k.p.drawLine(k.at(0.2, -0.2), k.at(0.55, 0.2));
        k.p.drawLine(k.at(0.55, -0.2), k.at(0.2, 0.2));
    } else {
        k.p.drawArc(QRectF(k.at(-0.3, -0.4), QSizeF(k.u * 0.8, k.u * 0.8)), -50 * 16, 100 * 16);
    }
}

// Four corner brackets: pointing out for full screen, in towards the middle for the window size.
void corners(Ink& k, bool out)
{
    const double corner = out ? 0.55 : 0.18, end = out ? 0.2 : 0.55;
    k.stroke(0.85);
    for (const double sx : {-1.0, 1.0}) {
        for (const double sy : {-1.0, 1.0}) {
            const QPainterPath bracket
                = k.lines({{sx * end, sy * corner}, {sx * corner, sy * corner}, {sx * corner, sy * end}});
            k.p.drawPath(bracket);
        }
    }
}

// Zoom to fit: a two-headed arrow between two end bars.
void fit(Ink& k)
{
    k.stroke(0.85);
    k.p.drawLine(k.at(-0.72, -0.5), k.at(-0.72, 0.5));
    k.p.drawLine(k.at(0.72, -0.5), k.at(0.72, 0.5));
    k.p.drawLine(k.at(-0.3, 0), k.at(0.3, 0));
    k.fill();
    k.p.drawPath(arrowHead(k.at(-0.52, 0), QPointF(-1, 0), k.u * 0.3, k.u * 0.26));
    k.p.drawPath(arrowHead(k.at(0.52, 0), QPointF(1, 0), k.u * 0.3, k.u * 0.26));
}

// Most of a circle ending in an arrowhead that points on round, drawn twice so that a dark rim
// keeps it visible over any picture.
void rotate(Ink& k)
{
    const double r = k.u * 0.44;
    const QRectF ring(k.c.x() - r, k.c.y() - r, 2 * r, 2 * r);
    QPainterPath arrow;
    arrow.arcMoveTo(ring, 60);
    arrow.arcTo(ring, 60, 250);
    const double end = qDegreesToRadians(310.0);
    const QPointF at(k.c.x() + r * std::cos(end), k.c.y() - r * std::sin(end));
    const QPointF ahead(-std::sin(end), -std::cos(end)); // onwards, counter-clockwise on screen
    const QPointF side(ahead.y(), -ahead.x());
    const double d = k.u * 0.3;
    QPainterPath head(at + d * side);
    head.lineTo(at + 1.2 * d * ahead);
    head.lineTo(at - d * side);
    head.closeSubpath();
    for (const QColor& ink : {QColor(0, 0, 0, 200), k.color}) {
        const bool rim = ink != k.color;
        const double width = qMax(2.0, k.s * 0.08);
        k.p.setPen(QPen(ink, rim ? width + 3 : width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        k.p.setBrush(Qt::NoBrush);
        k.p.drawPath(arrow);
        k.p.setBrush(ink);
        k.p.drawPath(head);
    }
}

// A hooked arrow turning back to the left; redo is its mirror image.
void undo(Ink& k, double dir)
{
    k.p.save();
    k.p.translate(k.c);
    k.p.scale(dir, 1);
    k.p.translate(-k.c);
    k.stroke(0.9);
    QPainterPath hook(k.at(-0.36, -0.26));
    hook.lineTo(k.at(0.18, -0.26));
    hook.arcTo(QRectF(k.at(-0.22, -0.26), QSizeF(k.u * 0.8, k.u * 0.8)), 90, -180);
    hook.lineTo(k.at(-0.25, 0.54));
    k.p.drawPath(hook);
    k.fill();
    k.p.drawPath(arrowHead(k.at(-0.76, -0.26), QPointF(-1, 0), k.u * 0.44, k.u * 0.32));
    k.p.restore();
}

// Reversed playback: an arrow that runs right along the top and turns back to the left below.
void reverse(Ink& k)
{
    k.stroke(0.9);
    QPainterPath turn(k.at(-0.6, -0.4));
    turn.lineTo(k.at(0.2, -0.4));
    turn.arcTo(QRectF(k.at(-0.2, -0.4), QSizeF(k.u * 0.8, k.u * 0.8)), 90, -180);
    turn.lineTo(k.at(-0.3, 0.4));
    k.p.drawPath(turn);
    k.fill();
    k.p.drawPath(arrowHead(k.at(-0.76, 0.4), QPointF(-1, 0), k.u * 0.44, k.u * 0.32));
}

// A pencil lying from the lower left (its point) to the upper right.
void pencil(Ink& k)
{
    k.p.save();
    k.p.translate(k.c);
    k.p.rotate(-45);
    k.fill();
    const double u = k.u, h = 0.22 * u;
    k.p.drawRect(QRectF(QPointF(-0.3 * u, -h), QPointF(0.45 * u, h)));
    k.p.drawRoundedRect(QRectF(QPointF(0.57 * u, -h), QPointF(0.82 * u, h)), 0.06 * u, 0.06 * u);
    QPainterPath point(QPointF(-0.42 * u, -h));
    point.lineTo(QPointF(-0.86 * u, 0));
    point.lineTo(QPointF(-0.42 * u, h));
    point.closeSubpath();
    k.p.drawPath(point);
    k.p.restore();
}

// A label tag: a pointed end with its string hole, turned to the upper left.
void tag(Ink& k)
{
    k.p.save();
    k.p.translate(k.c);
    k.p.rotate(45);
    const double u = k.u, h = 0.42 * u;
    QPainterPath label(QPointF(-0.85 * u, 0));
    label.lineTo(-0.42 * u, -h);
    label.lineTo(0.72 * u, -h);
    label.lineTo(0.72 * u, h);
    label.lineTo(-0.42 * u, h);
    label.closeSubpath();
    label.addEllipse(QPointF(-0.4 * u, 0), 0.14 * u, 0.14 * u);
    label.setFillRule(Qt::OddEvenFill);
    k.fill();
    k.p.drawPath(label);
    k.p.restore();
}

void clock(Ink& k)
{
    k.stroke(0.85);
    k.p.drawEllipse(k.c, k.u * 0.72, k.u * 0.72);
    QPainterPath hands(k.at(0, -0.44));
    hands.lineTo(k.c);
    hands.lineTo(k.at(0.32, 0.12));
    k.p.drawPath(hands);
}

void gear(Ink& k)
{
    const int teeth = 8;
    const double outer = 0.86 * k.u, root = 0.62 * k.u;
    QPainterPath wheel;
    auto point = [&](double radius, double degrees) {
        const double a = qDegreesToRadians(degrees);
        return QPointF(k.c.x() + radius * std::cos(a), k.c.y() + radius * std::sin(a));
    };
    for (int i = 0; i < teeth; ++i) {
        const double a = i * 360.0 / teeth;
        if (i == 0)
            wheel.moveTo(point(root, a - 14));
        else
            wheel.lineTo(point(root, a - 14));
        wheel.lineTo(point(outer, a - 9));
        wheel.lineTo(point(outer, a + 9));
        wheel.lineTo(point(root, a + 14));
    }
    wheel.closeSubpath();
    wheel.addEllipse(k.c, 0.26 * k.u, 0.26 * k.u);
    wheel.setFillRule(Qt::OddEvenFill);
    k.fill();
    k.p.drawPath(wheel);
}

// Restore down: a window in front of another.
void restore(Ink& k)
{
    k.stroke(0.75);
    const QPainterPath back = k.lines({{-0.22, -0.22}, {-0.22, -0.48}, {0.48, -0.48}, {0.48, 0.22}, {0.22, 0.22}});
    k.p.drawPath(back);
    k.p.drawRect(QRectF(k.at(-0.48, -0.22), k.at(0.22, 0.48)));
}

// An application window: a frame with its title bar.
void app(Ink& k)
{
    k.stroke(0.7);
    const QRectF frame(k.at(-0.58, -0.46), k.at(0.58, 0.46));
    k.p.drawRoundedRect(frame, k.u * 0.08, k.u * 0.08);
    k.fill();
    k.p.drawRect(QRectF(frame.topLeft(), QSizeF(frame.width(), k.u * 0.26)));
}

// A music note: the mark of a sound file whose format has no picture of its own.
void note(Ink& k)
{
    k.p.save();
    k.fill();
    k.p.translate(k.at(-0.18, 0.42));
    k.p.rotate(-20);
    k.p.drawEllipse(QPointF(0, 0), k.u * 0.27, k.u * 0.19);
    k.p.restore();
    k.p.setPen(QPen(k.color, k.pen.widthF() * 0.8, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    k.p.drawLine(k.at(0.06, 0.4), k.at(0.06, -0.6));
    QPainterPath flag(k.at(0.06, -0.6));
    flag.quadTo(k.at(0.16, -0.3), k.at(0.46, -0.22));
    k.p.drawPath(flag);
}

// A pin that marks a place on the time ruler.
void marker(Ink& k)
{
    const QPainterPath pin = k.lines({{-0.62, -0.78}, {0.62, -0.78}, {0.62, 0.1}, {0, 0.8}, {-0.62, 0.1}}, true);
    k.fill();
    k.p.drawPath(pin);
}

void folder(Ink& k)
{
    k.stroke(0.75);
    const QPainterPath outline
        = k.lines({{-0.7, -0.5}, {-0.22, -0.5}, {-0.08, -0.34}, {0.7, -0.34}, {0.7, 0.52}, {-0.7, 0.52}}, true);
    k.p.drawPath(outline);
    k.p.drawLine(k.at(-0.7, -0.14), k.at(0.7, -0.14));
}

// Three dots: choose from a list or a browser.
void more(Ink& k)
{
    k.fill();
    const double r = k.pen.widthF() * 0.6;
    for (const double x : {-0.45, 0.0, 0.45})
        k.p.drawEllipse(k.at(x, 0.05), r, r);
}

void scissors(Ink& k)
{
    k.stroke(0.75);
    const double r = 0.2 * k.u;
    for (const double d : {-1.0, 1.0}) {
        const QPointF ring = k.at(d * 0.34, 0.5);
        k.p.drawEllipse(ring, r, r);
        // Each blade runs from its ring across the middle to the opposite side's top.
        k.p.drawLine(ring + QPointF(-d * r * 0.6, -r * 0.8), k.at(-d * 0.36, -0.78));
    }
}

void trash(Ink& k)
{
    k.stroke(0.75);
    k.p.drawLine(k.at(-0.56, -0.42), k.at(0.56, -0.42));
    k.p.drawRect(QRectF(k.at(-0.16, -0.62), k.at(0.16, -0.42)));
    const QPainterPath can = k.lines({{-0.42, -0.28}, {-0.32, 0.66}, {0.32, 0.66}, {0.42, -0.28}});
    k.p.drawPath(can);
    k.p.drawLine(k.at(0, -0.12), k.at(0, 0.46));
}

// The letters of the format names, on a grid of 3 (5 for M and W) by 5 logical pixels, so that
// a short name fits a 20-pixel picture and its strokes fall on whole pixels at both resolutions.
const QHash<QChar, QStringList>& pixelLetters()
{
    static const QHash<QChar, QStringList> letters{
        {'A', {"###", "#.#", "###", "#.#", "#.#"}},     {'B', {"##.", "#.#", "##.", "#.#", "##."}},
        {'C', {"###", "#..", "#..", "#..", "###"}},     {'F', {"###", "#..", "##.", "#..", "#.."}},
        {'G', {"###", "#..", "#.#", "#.#", "###"}},     {'I', {"###", ".#.", ".#.", ".#.", "###"}},
        {'L', {"#..", "#..", "#..", "#..", "###"}},     {'O', {"###", "#.#", "#.#", "#.#", "###"}},
        {'P', {"##.", "#.#", "##.", "#..", "#.."}},     {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
        {'U', {"#.#", "#.#", "#.#", "#.#", "###"}},     {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
        {'2', {"###", "..#", "###", "#..", "###"}},     {'3', {"###", "..#", ".##", "..#", "###"}},
        {'4', {"#.#", "#.#", "###", "..#", "..#"}},     {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
        {'W', {"#...#", "#...#", "#.#.#", "##.##", "#...#"}},
    };
    return letters;
}

bool knownLabel(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar ch : text) {
        if (!pixelLetters().contains(ch))
            return false;
    }
    return true;
}

// The text in pixel letters, one logical pixel apart, centred in the box; a cell of the grid is
// one logical pixel (two pixels of the double-resolution picture).
void label(Ink& k, const QString& text)
{
    const double cell = 2;
    int columns = -1;
    for (const QChar ch : text)
        columns += pixelLetters()[ch].first().size() + 1;
    QPainterPath ink;
    const double left = std::round((k.c.x() - columns * cell / 2) / cell) * cell;
    const double top = std::round((k.c.y() - 5 * cell / 2) / cell) * cell;
    double x = left;
    for (const QChar ch : text) {
        const QStringList& rows = pixelLetters()[ch];
        for (int row = 0; row < rows.size(); ++row) {
            for (int col = 0; col < rows[row].size(); ++col) {
                if (rows[row][col] == QLatin1Char('#'))
                    ink.addRect(x + col * cell, top + row * cell, cell, cell);
            }
        }
        x += (rows.first().size() + 1) * cell;
    }
    k.p.save();
    k.p.setRenderHint(QPainter::Antialiasing, false);
    k.fill();
    k.p.drawPath(ink.simplified());
    k.p.restore();
}

const QHash<QString, Draw>& table()
{
    static const QHash<QString, Draw> glyphs{
        {"cross", cross},
        {"check", check},
        {"exclaim", exclaim},
        {"question", question},
        {"minus", minus},
        {"plus", plus},
        {"arrow-up", [](Ink& k) { chevron(k, -1); }},
        {"arrow-down", [](Ink& k) { chevron(k, 1); }},
        {"search", [](Ink& k) { magnifier(k, 0.5, QPointF(-0.15, -0.15), 0); }},
        {"zoom-in", [](Ink& k) { magnifier(k, 0.52, QPointF(-0.14, -0.14), 2); }},
        {"zoom-out", [](Ink& k) { magnifier(k, 0.52, QPointF(-0.14, -0.14), 1); }},
        {"wave", wave},
        {"knob-left", [](Ink& k) { knob(k, false); }},
        {"knob-right", [](Ink& k) { knob(k, true); }},
        {"play", [](Ink& k) { triangle(k, 1, false); }},
        {"next", [](Ink& k) { triangle(k, 1, true); }},
        {"prev", [](Ink& k) { triangle(k, -1, true); }},
        {"split", split},
        {"pause", pause},
        {"stop", stop},
        {"volume", [](Ink& k) { speaker(k, false); }},
        {"mute", [](Ink& k) { speaker(k, true); }},
        {"max", [](Ink& k) { corners(k, true); }},
        {"normal", [](Ink& k) { corners(k, false); }},
        {"fit", fit},
        {"rotate", rotate},
        {"undo", [](Ink& k) { undo(k, 1); }},
        {"redo", [](Ink& k) { undo(k, -1); }},
        {"reverse", reverse},
        {"pencil", pencil},
        {"tag", tag},
        {"clock", clock},
        {"gear", gear},
        {"restore", restore},
        {"app", app},
        {"note", note},
        {"marker", marker},
        {"folder", folder},
        {"more", more},
        {"scissors", scissors},
        {"trash", trash},
    };
    return glyphs;
}

const QLatin1String labelPrefix("label:");

}

bool Glyphs::isKnown(const QString& glyph)
{
    if (glyph == QLatin1String("-") || table().contains(glyph))
        return true;
    return glyph.startsWith(labelPrefix) && knownLabel(glyph.mid(labelPrefix.size()));
}

void Glyphs::draw(QPainter& p, const QRectF& box, const QString& glyph, const QColor& color)
{
    if (glyph == QLatin1String("-") || !color.isValid())
        return;
    const double s = qMin(box.width(), box.height());
    Ink ink{p, box, color, s, s / 2, box.center(),
            QPen(color, qMax(2.0, s * 0.11), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)};
    p.save();
    p.setPen(ink.pen);
    p.setBrush(Qt::NoBrush);
    if (glyph.startsWith(labelPrefix))
        label(ink, glyph.mid(labelPrefix.size()));
    else if (const Draw drawOne = table().value(glyph))
        drawOne(ink);
    p.restore();
}
