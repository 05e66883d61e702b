// The pictures drawn over a control's shape: what the control does, or the format it stands for.
#pragma once

class QColor;
class QPainter;
class QRectF;
class QString;

namespace Glyphs {

// Names a glyph: one of the drawn shapes, or "label:TEXT" for a short text in the pixel letters.
bool isKnown(const QString& glyph);

// Draws the glyph centred in box ("-" or an invalid colour draws nothing).
void draw(QPainter& p, const QRectF& box, const QString& glyph, const QColor& color);

}
