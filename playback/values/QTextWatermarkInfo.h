#pragma once

#include "playback/values/QMediaRecordField.h"

#include <QByteArray>
#include <QString>

// The record of a block's text layer.
class QTextWatermarkInfo
{
public:
    QTextWatermarkInfo();

    void reset();
    static const QVector<QMediaRecordField<QTextWatermarkInfo>>& fields();

    // The angle a text layer is drawn at: 360 - (text_angle mod 360), so -90 draws at 450.
    int drawingAngle() const { return 360 - (text_angle % 360); }
    // Moves the anchor (x, y) from the record's position to where a left (ass type 35) or
    // right (36) anchored box of boxWidth must sit at the drawing angle on that project size.
    void alignedAnchor(double projectWidth, double projectHeight, double& x, double& y) const;

    // The font file sent for "Arial Unicode MS" when the system lacks that font.
    static QString s_defaultFontFile;
    static bool s_bHaveDefFont;

    QByteArray text;
    quint32 alpha;
    double scale_x, scale_y;
    double xpos, ypos;
    bool topmost;
    qint32 asstype;
    bool usealign;
    QString font_name, font_file;
    quint32 text_size;
    bool text_bold, text_italic, text_underline, text_strikeout;
    qint32 text_angle;
    qint32 text_align;
    qint32 text_color;
    qint32 outline_color;
    quint32 outline_blur;
    double outline_size;
    qint32 shadow_color;
    qint32 shadow_angle;
    double shadow_offset;
    quint32 shadow_blur;
    double spacing_h, spacing_v, margin_h, margin_v;
    bool sizeDirty;
    double boxWidth, boxHeight;
    double scale_wh;
    qint64 displayOffset;
    qint64 blockStart, blockLength;
    bool adoptCombinedScale;
    qint32 projectWidth, projectHeight;
    qint32 frameRateNum, frameRateDen;
};
