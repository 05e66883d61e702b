// Short encoded files for the container tests: each kind (suffix and encoder arguments) is
// encoded once by ffmpeg and handed out as fresh copies, with a cover picture beside them.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class EncodedAudio
{
public:
    // Writes the cover; false when the folder or the cover cannot be made.
    bool prepare();
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // A fresh copy named `name` of the kind its suffix and `extra` make, or empty;
    // *md5 (when asked) is the checksum of its audio.
    QString copy(const QString& name, const QStringList& extra = {}, QByteArray* md5 = nullptr);
    const QString& coverPath() const { return m_cover; }
    const QByteArray& coverData() const { return m_coverData; }

private:
    QTemporaryDir m_dir;
    QHash<QString, QString> m_encoded;
    QHash<QString, QByteArray> m_encodedMd5;
    QString m_cover;
    QByteArray m_coverData;
};
