#pragma once

#include <QByteArray>
#include <QString>

#include <initializer_list>

// Replaces a file whole or not at all. The new content goes to a temporary file beside the
// target, is flushed to the disk and checked, and only then renamed over the target: a full
// disk, a write error or a kill at any moment leaves the earlier file as it was.
class AtomicFileWriter
{
public:
    // A symbolic link at path is followed: the file it names is replaced, the link kept.
    // On failure the target is untouched, no temporary file is left, error (when given) says
    // why and opened (when given) whether the file could be created at all.
    static bool write(const QString& path, const QByteArray& content, QString* error = nullptr,
                      bool* opened = nullptr);
    // The content in pieces, written one after the other: a large text need not be copied
    // whole only to be put behind its heading.
    static bool write(const QString& path, std::initializer_list<QByteArray> pieces, QString* error = nullptr,
                      bool* opened = nullptr);

    // A write killed before its rename leaves its temporary file ("<name>.tmp-<hex>") beside the
    // target; the next write of the same file removes it. Run at start over a folder of the
    // program's own files, this removes every such file there. Only plain files of that naming
    // go, never one a write of this process is using, nor links or anything else.
    static void removeLeftovers(const QString& folder);
};
