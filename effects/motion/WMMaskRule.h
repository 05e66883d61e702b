#pragma once

// The pixel rules every mask motion shares: the even-odd crossing test against a polygon, the
// write-or-multiply step by which a value reaches a mask byte, and the truncation of a double
// to a pixel position.
class WMMaskRule
{
public:
    // Even-odd rule over n vertices. The integer form computes each crossing in integers, the
    // multiplication before the division truncating toward zero.
    static bool IsInside(int n, const int* xs, const int* ys, int x, int y);
    static bool IsInside(int n, const double* xs, const double* ys, double x, double y);

    // Writes v when the mask holds nothing of this frame yet, else multiplies it in with the
    // 8-bit product (255 × 255 gives 254). A real v is truncated toward zero.
    static void Put(unsigned char& byte, int v, bool multiply);
    static void Put(unsigned char& byte, double v, bool multiply);
    static int Multiply(int m, int v);

    // Toward zero like a conversion to int, but defined for every double: no number gives 0
    // and values beyond the int range stop at its ends.
    static int TruncToInt(double v);
};
