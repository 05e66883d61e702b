#pragma once

#include <QString>

// A user file that cannot be read is moved aside before anything is written over it, so that
// what it held can still be recovered by hand.
class DamagedFile
{
public:
    // Renames what is at path (a file, or a link, FIFO or folder in its place) to "<path>.bak",
    // or "<path>.bak.N" when earlier kept files exist (they are never replaced). Returns the new
    // path; empty when nothing was there or it could not be moved.
    static QString keepAside(const QString& path);
};
