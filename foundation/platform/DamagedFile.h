#pragma once

#include <QString>

// A user file that cannot be read is moved aside before anything is written over it, so that
// what it held can still be recovered by hand.
class DamagedFile
{
public:
    // Renames the plain file at path to "<path>.bak", or "<path>.bak.N" when earlier kept files
    // exist (they are never replaced). Returns the new path; empty when there was no plain file
    // or it could not be moved.
    static QString keepAside(const QString& path);
};
