#include "capture/utils/QACUtils.h"

#include "foundation/log/MMLog.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/platform/MD5.h"
#include "platform/workspace/Workspace.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QSet>
#include <QTimeZone>

namespace {

constexpr int kIconSide = 512;

QString normalised(QString path)
{
    QRNProjectPath::formatPath(path);
    return path;
}

QString tempSaveFolder()
{
    return QRNProjectPath::getTempSavePath(QString(), QString());
}

// A name is taken by anything there, a dangling link included: writing
// through a link would land wherever it points.
bool isTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString twoDigits(quint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Where a centred span of `part` lies within `whole`.
int centred(int whole, int part)
{
    return (whole - part) / 2;
}

} // namespace

QACUtils::QACUtils() {}

QString QACUtils::timeToString(quint64 microseconds, int type)
{
    // Whole seconds round: a song of 7.98 s is shown as 8 s, not 7.
    const quint64 ms = type == 1 ? (microseconds / 1000000 + (microseconds % 1000000 >= 500000 ? 1 : 0)) * 1000
                                 : microseconds / 1000;
    const quint64 hours = ms / 3600000;
    const quint64 minutes = ms / 60000 % 60;
    const quint64 seconds = ms / 1000 % 60;
    const quint64 millis = ms % 1000;
    switch (type) {
    case 0:
        return QStringLiteral("%1:%2").arg(twoDigits(hours), twoDigits(minutes));
    case 1:
        return QStringLiteral("%1:%2:%3").arg(twoDigits(hours), twoDigits(minutes), twoDigits(seconds));
    case 2:
        return QStringLiteral("%1:%2:%3:%4")
            .arg(twoDigits(hours), twoDigits(minutes), twoDigits(seconds),
                 QStringLiteral("%1").arg(millis, 3, 10, QLatin1Char('0')));
    case 3:
        return QStringLiteral("%1:%2:%3.%4")
            .arg(twoDigits(hours), twoDigits(minutes), twoDigits(seconds), twoDigits(millis / 10));
    default:
        return QString::number(microseconds);
    }
}

QString QACUtils::dateToString(quint64 microseconds)
{
    // Local time through the C library reads the zone file again for every date; a long history
    // formats thousands per search keystroke. The zone is taken once, and only its offset is
    // asked for: formatting a date held in a zone costs more than the offset and a UTC date.
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    const qint64 ms = qint64(microseconds / 1000);
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm");
    if (!zone.isValid())
        return QDateTime::fromMSecsSinceEpoch(ms).toString(format);
    const int offset = zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms + qint64(offset) * 1000, Qt::UTC);
    const QDate day = local.date();
    if (day.year() < 1000 || day.year() > 9999)
        return local.toString(format);
    // The format's digits written directly: a search reads the date of every record.
    const QTime time = local.time();
    char text[] = "0000-00-00 00:00";
    const auto put = [&text](int at, int value, int width) {
        for (int i = at + width - 1; i >= at; --i, value /= 10)
            text[i] = char('0' + value % 10);
    };
    put(0, day.year(), 4);
    put(5, day.month(), 2);
    put(8, day.day(), 2);
    put(11, time.hour(), 2);
    put(14, time.minute(), 2);
    return QString::fromLatin1(text, int(sizeof text) - 1);
}

QTime QACUtils::intConvertToTime(qint64 microseconds)
{
    // Counted in 64 bits: a month-long duration must not wrap into a valid time.
    const qint64 ms = microseconds / 1000;
    if (ms < 0 || ms >= qint64(24) * 3600000)
        return QTime();
    const int total = int(ms);
    const int hours = total / 3600000;
    const int minutes = total / 60000 - hours * 60;
    const int seconds = total / 1000 - (total / 60000) * 60;
    return QTime(hours, minutes, seconds, total % 1000);
}

qint64 QACUtils::timeConvertToInt(const QTime& time)
{
    const qint64 seconds = qint64(time.hour()) * 3600 + time.minute() * 60 + time.second();
    return seconds * 1000000 + qint64(time.msec()) * 1000;
}

bool QACUtils::removeFolderContent(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    const QDir::Filters filter = QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::Readable
                                 | QDir::Writable;
    QFileInfoList work = QDir(folder).entryInfoList(filter);
    // Paths already in the work list or tried: an entry that cannot go is not
    // taken again, so the walk ends.
    QSet<QString> seen;
    for (const QFileInfo& entry : work)
        seen.insert(entry.absoluteFilePath());
    while (!work.isEmpty()) {
        const QFileInfo entry = work.last();
        const QString path = entry.absoluteFilePath();
        // A link goes itself, whatever it points to: a link to a folder elsewhere
        // must never have that folder emptied.
        if (entry.isSymLink() || !entry.isDir()) {
            work.removeLast();
            if (!QFile::remove(path))
                MMLog("[UI] Cannot remove %s", qUtf8Printable(path));
            continue;
        }
        bool added = false;
        for (const QFileInfo& child : QDir(path).entryInfoList(filter)) {
            if (!seen.contains(child.absoluteFilePath())) {
                seen.insert(child.absoluteFilePath());
                work.append(child);
                added = true;
            }
        }
        if (added)
            continue;
        work.removeLast();
        if (!QDir().rmdir(path))
            MMLog("[UI] Cannot remove %s", qUtf8Printable(path));
    }
    return true;
}

void QACUtils::disposeFilePath(const QStringList& paths)
{
    for (const QString& path : paths) {
        const QString file = normalised(path);
        if (QFile::exists(file))
            QFile::remove(file);
    }
}

QString QACUtils::getFileName(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QString file = normalised(path);
    return file.mid(file.lastIndexOf(QLatin1Char('/')) + 1);
}

QString QACUtils::getIconPath(const QString& appPath)
{
    if (appPath.isEmpty())
        return QString();
    // Icons are made on the analysis worker's thread, where pixmaps must not be
    // used: the workspace's image goes straight to the file.
    QImage icon = platform::Workspace::iconForFile(appPath);
    if (icon.isNull())
        return QString();
    icon = icon.scaled(kIconSide, kIconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QString path = getTempFilePath(appPath, QStringLiteral("AppIcon"), QStringLiteral("png"));
    // Written whole or not at all: the list may be drawing the previous file.
    QSaveFile file(path);
    QImageWriter writer(&file, "PNG");
    writer.setQuality(100);
    if (!file.open(QIODevice::WriteOnly) || !writer.write(icon) || !file.commit()) {
        MMLog("[UI] Cannot write the icon file %s", qUtf8Printable(path));
        return QString();
    }
    return path;
}

QString QACUtils::getTempFilePath(const QString& source, const QString& subFolder, const QString& suffix)
{
    const QString name = QString::fromStdString(MD5(source.toUtf8().toStdString()).hexdigest()) + QLatin1Char('.')
                         + suffix;
    QString folder = tempSaveFolder();
    if (!subFolder.isEmpty()) {
        folder = normalised(folder + QLatin1Char('/') + subFolder);
        if (!QFileInfo(folder).isDir())
            QDir().mkdir(folder);
    }
    return normalised(folder + QLatin1Char('/') + name);
}

bool QACUtils::scaleImage(QImage& image, const QSize& size, const QColor& fill)
{
    if (image.isNull() || size.isEmpty())
        return false;
    const int sw = image.width();
    const int sh = image.height();
    const int tw = size.width();
    const int th = size.height();
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    result.fill(fill);
    QRect source;
    QRect target;
    if (sw >= tw && sh >= th) {
        // Aspect fill: the centred strip of the target's shape covers it all.
        target = QRect(0, 0, tw, th);
        if (qint64(sw) * th >= qint64(tw) * sh) {
            const int stripWidth = int(qint64(sh) * tw / th);
            source = QRect(centred(sw, stripWidth), 0, stripWidth, sh);
        } else {
            const int stripHeight = int(qint64(sw) * th / tw);
            source = QRect(0, centred(sh, stripHeight), sw, stripHeight);
        }
    } else {
        const int w = qMin(sw, tw);
        const int h = qMin(sh, th);
        source = QRect(sw > tw ? centred(sw, tw) : 0, sh > th ? centred(sh, th) : 0, w, h);
        target = QRect(sw < tw ? centred(tw, sw) : 0, sh < th ? centred(th, sh) : 0, w, h);
    }
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image, source);
    painter.end();
    image = result;
    return true;
}

bool QACUtils::IsUTF8(const char* text)
{
    if (!text)
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    auto continuation = [](unsigned char byte) { return (byte & 0xC0) == 0x80; };
    while (*bytes) {
        int follow = 0;
        if (*bytes < 0x80)
            follow = 0;
        else if ((*bytes & 0xE0) == 0xC0)
            follow = 1;
        else if ((*bytes & 0xF0) == 0xE0)
            follow = 2;
        else
            return false;
        ++bytes;
        // The terminating zero is no continuation byte, so a cut sequence stops here.
        for (int i = 0; i < follow; ++i, ++bytes) {
            if (!continuation(*bytes))
                return false;
        }
    }
    return true;
}

QString QACUtils::getTempAudioFolder()
{
    return tempSaveFolder() + QStringLiteral("/Capture");
}

bool QACUtils::removeTempAudio(const QString& path)
{
    const QFileInfo file(path);
    const QString folder = QFileInfo(getTempAudioFolder()).canonicalFilePath();
    if (path.isEmpty() || folder.isEmpty() || file.isSymLink() || !file.isFile() || file.canonicalPath() != folder)
        return false;
    return QFile::remove(file.absoluteFilePath());
}

QString QACUtils::getTempAudioPath(const QString& suffix)
{
    const QString folder = getTempAudioFolder();
    QDir().mkpath(folder);
    const QString name = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    return normalised(getValidFileName(folder + QLatin1Char('/') + name + QLatin1Char('.') + suffix));
}

QString QACUtils::getValidFileName(const QString& path)
{
    if (!isTaken(path))
        return path;
    const QString file = normalised(path);
    QString base = file;
    QString extension;
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    if (dot > file.lastIndexOf(QLatin1Char('/'))) {
        base = file.left(dot);
        extension = file.mid(dot);
    }
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1(%2)%3").arg(base, QString::number(n), extension);
        if (!isTaken(candidate))
            return candidate;
    }
}

QString QACUtils::getValidDirName(const QString& path)
{
    if (!isTaken(path))
        return path;
    const QString folder = normalised(path);
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1(%2)").arg(folder, QString::number(n));
        if (!isTaken(candidate))
            return normalised(candidate);
    }
}
