// A small catalogue and the per-user preset files of a test's own application-data
// folder, for the tests of the format manager and the user's preset lists.
#pragma once

#include "common/ScopedLog.h"
#include "common/XmlOracle.h"
#include "foundation/log/MMLog.h"
#include "foundation/paths/QRNProjectPath.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

// Audio: MP3 (a preset that keeps the source, a plain one, two lossless), FLAC (only
// lossless and audio-and-video presets), Original (a source-file type); AudioM: P3,
// whose names join like Audio's MP3; Video: MP4.
inline const char* fixtureCatalogue()
{
    return R"xml(<root>
    <Categories>
        <item name="Audio" srotId="1" platform="All"/>
        <item name="AudioM" srotId="2"/>
        <item name="Video" srotId="3"/>
    </Categories>
    <MediaTypes>
        <item categorie="Audio" name="MP3" icon="mp3.png" subIcon="mp3_sub.png" format="mp3" suffix="mp3" srotId="7"/>
        <item categorie="Audio" name="FLAC" subIcon="flac_sub.png" format="flac" suffix="flac" srotId="8"/>
        <item categorie="Audio" name="Original" sourceFile="1" srotId="9"/>
        <item categorie="AudioM" name="P3" subIcon="p3_sub.png" format="mp3" suffix="mp3" srotId="1"/>
        <item categorie="Video" name="MP4" format="mp4" suffix="mp4" srotId="1"/>
    </MediaTypes>
    <Encoders>
        <Encoder categorie="Audio" mediaType="MP3" name="Same as source" editModel="1" sourceFile="1" formatAuto="96" format="mp3" suffix="mp3">
            <Default><ACode name="MP3 " title="MP3"/><ABitRate value="320"/><UseAutoFlags value="96"/></Default>
        </Encoder>
        <Encoder categorie="Audio" mediaType="MP3" name="High Quality" editModel="1" formatAuto="96" format="mp3" suffix="mp3">
            <Default><ACode name="MP3 " title="MP3"/><ABitRate value="320"/><SampleRate value="44100"/><Channels value="2"/></Default>
        </Encoder>
        <Encoder categorie="Audio" mediaType="MP3" name="Lossless One" editModel="1" lossless="1"/>
        <Encoder categorie="Audio" mediaType="MP3" name="Lossless Two" editModel="1" lossless="1"/>
        <Encoder categorie="Audio" mediaType="FLAC" name="Lossless" editModel="1" lossless="1"/>
        <Encoder categorie="Audio" mediaType="FLAC" name="Both" editModel="0"/>
        <Encoder categorie="Audio" mediaType="Original" name="Keep" editModel="1" sourceFile="1"/>
        <Encoder categorie="AudioM" mediaType="P3" name="High Quality" editModel="1"/>
        <Encoder categorie="Video" mediaType="MP4" name="H264" editModel="0"/>
    </Encoders>
</root>
)xml";
}

// The three per-user files live in the test's own application-data folder.
struct PresetFiles
{
    PresetFiles() : dir(QRNProjectPath::getAppDataPath(QString(), QString()) + QStringLiteral("/format")) {}

    QString custom() const { return dir + QStringLiteral("/FormatCostom.xml"); }
    QString recent() const { return dir + QStringLiteral("/FormatRecent.xml"); }
    QString current() const { return dir + QStringLiteral("/FormatCurrent.xml"); }
    void clear() const { QDir(dir).removeRecursively(); }

    QString dir;
};

// Whether `save` reports failure when run by a user who may not write where it writes:
// the test's own user, or "nobody" in a child process when the tests run as the
// super-user, who writes anywhere. The log stays writable for that user.
template <typename Save>
bool failsUnprivileged(Save save, const ScopedLog& log)
{
    if (geteuid() != 0)
        return !save();
    QFile::setPermissions(log.path(), QFile::permissions(log.path()) | QFile::WriteOther);
    const passwd* nobody = getpwnam("nobody");
    if (!nobody)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
            _exit(2);
        _exit(save() ? 1 : 0);
    }
    int status = -1;
    if (waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder that only its owner may change, inside a folder everybody may enter.
inline QString readOnlyFolder(const QString& parent, const QString& name)
{
    QFile::setPermissions(parent, QFile::permissions(parent) | QFile::ExeOther | QFile::ReadOther
                                      | QFile::WriteOther);
    QDir(parent).mkdir(name);
    const QString folder = parent + QLatin1Char('/') + name;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    return folder;
}
