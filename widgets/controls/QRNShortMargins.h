#pragma once

#include <QtGlobal>

// Four margins as the controls keep them: each value in 16 bits.
struct QRNShortMargins
{
    qint16 left = 0;
    qint16 top = 0;
    qint16 right = 0;
    qint16 bottom = 0;

    QRNShortMargins() = default;
    QRNShortMargins(int l, int t, int r, int b) { set(l, t, r, b); }

    void set(int l, int t, int r, int b)
    {
        left = qint16(l);
        top = qint16(t);
        right = qint16(r);
        bottom = qint16(b);
    }
};
