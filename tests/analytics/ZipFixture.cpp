/*
 * Builds zip archives for tests by handing the work to outside programs: a Python script fed a
 * JSON description on standard input, or the zip command for an archive with a password. Both go
 * through run(), which counts only a normal exit with code zero as success.
 */
#include "ZipFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Output is forwarded to this process; the input is written and standard input closed so that a
// script reading it sees its end. The program gets 10 s to start and 60 s to finish.
bool run(const QString& program, const QStringList& arguments, const QByteArray& input, const QString& folder = QString())
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return false;
    process.write(input);
    process.closeWriteChannel();
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Every entry gets the same compression method and the date given in the description.
const char kWriter[] = R"(
import base64, json, sys, zipfile
spec = json.load(sys.stdin)
method = zipfile.ZIP_DEFLATED if spec["deflate"] else zipfile.ZIP_STORED
with zipfile.ZipFile(spec["path"], "w", method) as archive:
    for entry in spec["entries"]:
        info = zipfile.ZipInfo(entry["name"], tuple(entry["date"]))
        info.compress_type = method
        if entry["name"].endswith("/"):
            info.external_attr = 0o40775 << 16
        archive.writestr(info, base64.b64decode(entry["data"]))
)";

}

bool ZipFixture::write(const QString& path, const QList<Entry>& entries, bool deflate)
{
    QJsonArray list;
    for (const Entry& entry : entries) {
        // The date is split into the six numbers of the script's ZipInfo date tuple, so anything
        // finer than a second is dropped.
        const QDate d = entry.date.date();
        const QTime t = entry.date.time();
        list.append(QJsonObject{
            {"name", QString::fromUtf8(entry.name)},
            {"data", QString::fromLatin1(entry.data.toBase64())},
            {"date", QJsonArray{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()}},
        });
    }
    const QJsonObject spec{{"path", path}, {"deflate", deflate}, {"entries", list}};
    return run("python3", {"-c", kWriter}, QJsonDocument(spec).toJson());
}

bool ZipFixture::writeWithPassword(const QString& path, const QByteArray& data, const QByteArray& password)
{
    // The file is written in a temporary folder that is also zip's working folder, so the archive
    // stores the bare name "secret.txt"; the folder is removed on return.
    QTemporaryDir folder;
    QFile file(folder.filePath("secret.txt"));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return false;
    file.close();
    // Removing any old archive first keeps zip from adding to an existing file.
    QFile::remove(path);
    // The archive path is made absolute because zip runs in another folder.
    return run("zip", {"-q", "-P", QString::fromUtf8(password), QFileInfo(path).absoluteFilePath(), "secret.txt"},
               QByteArray(), folder.path());
}
