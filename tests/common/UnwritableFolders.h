#pragma once

// Folders that refuse writes even to root, as the tests run: a small disk of its own that can be
// filled to the last byte, and a folder made immutable. Each undoes itself however the test ends.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <unistd.h>

namespace fixtures {

// A tmpfs mounted on a temporary folder (root only).
class SmallDisk
{
public:
    explicit SmallDisk(const char* size = "size=4m")
    {
        if (::geteuid() == 0 && m_dir.isValid())
            m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, size) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }

    // Writes until the disk takes not one byte more.
    bool fill()
    {
        QFile filler(m_dir.filePath(QStringLiteral(".filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(65536, 'f');
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("f", 1) == 1) {
        }
        return true;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// A folder with the immutable attribute: nothing can be made in it, by root neither. Not every
// file system has the attribute; isSet() says whether it took.
class ImmutableFolder
{
public:
    explicit ImmutableFolder(const QString& path)
        : m_path(path)
    {
        QDir().mkpath(path);
        m_set = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    }
    ~ImmutableFolder()
    {
        if (m_set)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    }
    bool isSet() const { return m_set; }

private:
    QString m_path;
    bool m_set = false;
};

} // namespace fixtures
