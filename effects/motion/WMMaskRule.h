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
    // Put over a run of count bytes: one block fill when writing.
    static void PutRun(unsigned char* bytes, int count, int v, bool multiply);
    // A row of width pixels split at k (clamped to the row): before k one value, from k on another.
    static void PutSplit(unsigned char* row, int width, int k, int before, int after, bool multiply);
    // Columns [from, to) of the row (clamped to it) take `inside`, the others `outside`.
    static void PutBand(unsigned char* row, int width, int from, int to, int inside, int outside, bool multiply);
    // A row of count precomputed values: one copy when writing.
    static void PutRow(unsigned char* row, const unsigned char* values, int count, bool multiply);

    // Toward zero like a conversion to int, but defined for every double: no number gives 0
    // and values beyond the int range stop at its ends.
    static int TruncToInt(double v);
};
