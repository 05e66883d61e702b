/*
 * Starts, finds and ends applications, which are either "Name.app" folder bundles under the
 * application folders or installed desktop entries. openApplication and revealFile start programs
 * through launchDetached, which forks twice and uses two pipes to return a LaunchedProcess that
 * cannot be confused with a later process given the same id. Lookups by identifier or by name
 * search the bundles first through findApplication and then the entries from desktopApplications.
 * The list of application folders is the only shared state: it sits behind a mutex, and
 * setApplicationFolders replaces the defaults for all later lookups.
 */
#include "platform/workspace/Workspace.h"

#include "platform/audio-devices/AudioDeviceBackend.h"
#include "platform/bundles/Bundle.h"
#include "platform/process-list/ProcessTable.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {
QMutex g_foldersMutex;
QStringList g_folders;
// Kept apart from g_folders so that a list set to empty still replaces the defaults instead of
// falling back to them.
bool g_foldersSet = false;

bool showItemsOverDBus(const QString& path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs and a startup id; the startup id is left empty.
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    // The file manager may have to be started first: give it a moment, not more.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    // An error reply or a timeout gives false, and revealFile then falls back to xdg-open.
    return reply.type() == QDBusMessage::ReplyMessage;
}

// Closes every descriptor above the standard three but `keepA` and `keepB` (keepA < keepB), in
// a child between fork and exec: only calls that are safe there.
void closeInheritedDescriptors(int keepA, int keepB)
{
    // Worked example: with keepA 5 and keepB 8 the ranges are 3..4, 6..7 and 9 upwards. With keepA
    // 3 the first range becomes 3..2, which the check below skips.
    const unsigned ranges[][2] = {{unsigned(STDERR_FILENO + 1), unsigned(keepA - 1)},
                                  {unsigned(keepA + 1), unsigned(keepB - 1)},
                                  {unsigned(keepB + 1), ~0u}};
    bool closed = true;
    for (const auto& range : ranges)
        if (range[0] <= range[1] && ::syscall(SYS_close_range, range[0], range[1], 0u) != 0)
            closed = false;
    if (closed)
        return;
    const long limit = ::sysconf(_SC_OPEN_MAX);
    for (int fd = STDERR_FILENO + 1; fd < (limit > 0 ? limit : 65536); ++fd)
        if (fd != keepA && fd != keepB)
            ::close(fd);
}

// Starts `program` as a process of its own (a grandchild, so it is never ours to collect) that
// holds no descriptor of ours but the standard three, whatever flags they were made with.
// `launched` receives it, taken while it waits to run its program, so it cannot have ended and
// left its id to another process yet. False when it could not be started.
bool launchDetached(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                    LaunchedProcess* launched)
{
    // A bare name is looked up in PATH; a name that contains '/' is passed to execv as given.
    const QString path = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return false;
    // Everything the child needs is made before fork: after it only async-signal-safe calls.
    QVector<QByteArray> strings{QFile::encodeName(path)};
    // The program path is encoded with the file-name encoding and the arguments with the local
    // 8-bit encoding.
    for (const QString& argument : arguments)
        strings << argument.toLocal8Bit();
    QVector<char*> argv;
    // Each argv entry points into a QByteArray in `strings`, so neither may change from here until
    // exec.
    for (QByteArray& string : strings)
        argv << string.data();
    argv << nullptr;
    const QByteArray folder = QFile::encodeName(workingDirectory);
    int channel[2];
    int go[2];
    // Both pipes are close-on-exec: the launched program inherits neither, and the write end of
    // the channel closing at a successful exec is what tells the parent the program has started.
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(go, O_CLOEXEC) != 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return false;
    }
    // The child reports the grandchild's id, the grandchild the failure of its exec as a
    // negative number: either may come first.
    const auto report = [channel](qint64 value) {
        const ssize_t ignored = ::write(channel[1], &value, sizeof value);
        (void)ignored;
    };
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        // A failed fork returns -1, which is reported as -1 and read by the parent as a failure.
        const pid_t grandchild = ::fork();
        if (grandchild != 0) {
            report(grandchild);
            ::_exit(grandchild > 0 ? 0 : 1);
        }
        // The child keeps only the channel's write end and the go pipe's read end; both close by
        // themselves at exec.
        closeInheritedDescriptors(std::min(channel[1], go[0]), std::max(channel[1], go[0]));
        // The signal mask and ignored signal dispositions survive exec, so the launched program is
        // given a clean mask and the default SIGPIPE.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        char start = 0;
        ssize_t got;
        do
            got = ::read(go[0], &start, 1);
        while (got < 0 && errno == EINTR);
        // End of file means the parent closed the go pipe without sending a byte, which it does
        // when it could not record the process.
        if (got != 1)
            ::_exit(127); // the starter gave up
        // An empty folder keeps the current one. A failed chdir skips execv, and its errno is
        // reported instead.
        if (folder.isEmpty() || ::chdir(folder.constData()) == 0)
            ::execv(argv[0], argv.data());
        // errno is forced to be non-zero so that the reported value is always negative.
        report(-qint64(errno ? errno : ENOEXEC));
        ::_exit(127);
    }
    ::close(channel[1]);
    ::close(go[0]);
    // The parent closed its own copies of channel[1] and go[0] just above, so reading channel[0]
    // reaches end of file once the child and the grandchild have closed theirs.
    if (child < 0) {
        ::close(channel[0]);
        ::close(go[1]);
        return false;
    }
    qint64 id = 0;
    bool failed = false;
    const auto readReport = [&] {
        qint64 value = 0;
        ssize_t got;
        do
            got = ::read(channel[0], &value, sizeof value);
        while (got < 0 && errno == EINTR);
        // End of file or a short read ends the reading; a positive value records the id, and
        // anything else marks a failure.
        if (got != ssize_t(sizeof value))
            return false;
        if (value > 0)
            id = value;
        else
            failed = true;
        return true;
    };
    // The grandchild's id comes first: until it is told to go, only a failed fork reports.
    readReport();
    // The start time is read while the grandchild still blocks on the go pipe, so the id cannot
    // yet belong to another process.
    const LaunchedProcess process = id > 0 ? LaunchedProcess::of(id) : LaunchedProcess();
    // Without a recorded process, go[1] is closed without a byte being sent, and the grandchild
    // exits with 127 instead of running the program.
    if (!process.isEmpty()) {
        const char start = 1;
        const ssize_t ignored = ::write(go[1], &start, 1);
        (void)ignored;
    }
    ::close(go[1]);
    // The pipe ends when the grandchild's program has started or it has failed.
    while (readReport()) {
    }
    ::close(channel[0]);
    // Only the direct child is collected here; the grandchild is left to run on its own.
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    // A reported exec failure gives false even though an id had been read.
    if (failed || process.isEmpty())
        return false;
    if (launched)
        *launched = process;
    return true;
}

bool isDesktopEntry(const QString& path)
{
    // The suffix check is case-sensitive, and the path must be a regular file.
    return path.endsWith(QLatin1String(".desktop")) && QFileInfo(path).isFile();
}

QString bundleOfExecutable(const QString& executable)
{
    // Name.app/Contents/MacOS/program
    QDir macos = QFileInfo(executable).absoluteDir();
    // Worked example: /opt/Foo.app/Contents/MacOS/foo gives /opt/Foo.app. The ".app" suffix of the
    // result is not checked.
    if (macos.dirName() != QLatin1String("MacOS") || !macos.cdUp() || macos.dirName() != QLatin1String("Contents")
        || !macos.cdUp())
        return {};
    return macos.absolutePath();
}

// The first bundle (a folder Name.app) in the application folders, at most two
// levels down, that `matches`; folders reached through links are not searched.
template <typename Match>
QString findApplication(const Match& matches)
{
    // Folders are searched in order, entries by name, and the first match wins. /opt/X.app and
    // /opt/vendor/X.app are both found, but /opt/a/b/X.app is not. A ".app" folder that does not
    // match is never searched inside, and a linked ".app" is still tested.
    for (const QString& folder : Workspace::applicationFolders()) {
        QStringList level{folder};
        for (int depth = 0; depth < 2 && !level.isEmpty(); ++depth) {
            QStringList next;
            for (const QString& dir : level) {
                const QFileInfoList entries =
                    QDir(dir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
                for (const QFileInfo& entry : entries) {
                    if (entry.fileName().endsWith(QLatin1String(".app"), Qt::CaseInsensitive)) {
                        if (matches(entry))
                            return entry.absoluteFilePath();
                    } else if (!entry.isSymLink()) {
                        next << entry.absoluteFilePath();
                    }
                }
            }
            level = next;
        }
    }
    return {};
}

// A picture file in the bundle's resources named by CFBundleIconFile; a name
// that would lead out of the resources is none.
QString bundleIconFile(const Bundle& bundle)
{
    const QString name = bundle.infoString(QStringLiteral("CFBundleIconFile"));
    // Names with '/', ".", or ".." are rejected, so filePath stays inside Resources.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..") || name == QLatin1String("."))
        return {};
    const QDir resources(bundle.contentsPath() + QStringLiteral("/Resources"));
    if (QFileInfo(resources.filePath(name)).isFile())
        return resources.filePath(name);
    // A name that has a suffix but does not exist as a file gives nothing; no other suffix is
    // tried.
    if (!QFileInfo(name).suffix().isEmpty())
        return {};
    // "AppIcon" stands for AppIcon.png, AppIcon.svg ...: the first one Qt can read.
    const QFileInfoList candidates =
        resources.entryInfoList({name + QStringLiteral(".*")}, QDir::Files, QDir::Name);
    for (const QFileInfo& candidate : candidates) {
        // The base-name check drops "AppIcon.dark.png" for "AppIcon". imageFormat looks at the
        // file's content, not its suffix.
        if (candidate.completeBaseName() == name && !QImageReader::imageFormat(candidate.filePath()).isEmpty())
            return candidate.filePath();
    }
    return {};
}
bool startApplication(const QString& bundlePath, const QStringList& arguments, LaunchedProcess* launched)
{
    // For a desktop entry, the program is run with Exec's own arguments first and the caller's
    // arguments after them, starting in the entry's Path.
    if (isDesktopEntry(bundlePath)) {
        const DesktopEntry entry(bundlePath);
        QStringList command = entry.commandLine();
        if (!entry.isValid() || command.isEmpty())
            return false;
        const QString program = command.takeFirst();
        return launchDetached(program, command + arguments, entry.workingDirectory(), launched);
    }
    const QString program = Bundle(bundlePath).executablePath();
    // A bundle's executable must exist and be executable before any fork; it starts in the folder
    // that holds the bundle.
    if (program.isEmpty() || !QFileInfo(program).isExecutable())
        return false;
    return launchDetached(program, arguments, QFileInfo(bundlePath).absolutePath(), launched);
}
} // namespace

bool Workspace::revealFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo item(path);
    const QString folder = item.absolutePath();
    // The file manager is asked only for an existing item; otherwise the parent folder is opened.
    if (item.exists() && showItemsOverDBus(item.absoluteFilePath()))
        return true;
    if (!QFileInfo(folder).isDir())
        return false;
    // The folder goes as one argument: no shell sees it.
    return launchDetached(QStringLiteral("xdg-open"), {folder}, QString(), nullptr);
}

bool Workspace::openApplication(const QString& bundlePath, const QStringList& arguments, qint64* pid,
                                LaunchedProcess* launched)
{
    LaunchedProcess process;
    // pid and launched are written only on success; on failure the caller's values are left as
    // they were.
    const bool started = startApplication(bundlePath, arguments, &process);
    if (started && pid)
        *pid = process.pid();
    if (started && launched)
        *launched = process;
    return started;
}

QStringList Workspace::applicationFolders()
{
    QMutexLocker lock(&g_foldersMutex);
    if (g_foldersSet)
        return g_folders;
    // Defaults: ~/Applications and /opt. A copy of the list is returned, so callers iterate it
    // without holding the lock.
    return {QDir::homePath() + QStringLiteral("/Applications"), QStringLiteral("/opt")};
}

void Workspace::setApplicationFolders(const QStringList& folders)
{
    QMutexLocker lock(&g_foldersMutex);
    g_folders = folders;
    g_foldersSet = true;
}

QString Workspace::locateApplication(const QString& bundleIdentifier)
{
    if (bundleIdentifier.isEmpty())
        return {};
    // Every ".app" candidate is read as a Bundle until one has the identifier; only then are
    // desktop entries compared by their desktop id.
    const QString found = findApplication([&bundleIdentifier](const QFileInfo& entry) {
        return Bundle(entry.absoluteFilePath()).identifier() == bundleIdentifier;
    });
    if (!found.isEmpty())
        return found;
    for (const DesktopEntry& entry : desktopApplications()) {
        if (entry.identifier() == bundleIdentifier)
            return entry.path();
    }
    return {};
}

QString Workspace::bundleIdentifierOfExecutable(const QString& executable)
{
    const QString bundle = bundleOfExecutable(executable);
    return bundle.isEmpty() ? QString() : Bundle(bundle).identifier();
}

int Workspace::terminateApplications(const QString& bundleIdentifier, int* running)
{
    if (running)
        *running = 0;
    QVector<ProcessInfo> processes;
    // Without a process list nothing is signalled, and running stays 0.
    if (bundleIdentifier.isEmpty() || !ProcessTable::current().processes(processes))
        return 0;
    QSet<qint64> pids;
    for (const ProcessInfo& process : processes) {
        if (!process.executable.isEmpty() && bundleIdentifierOfExecutable(process.executable) == bundleIdentifier)
            pids.insert(process.pid);
    }
    // Desktop applications are known by what the sound server says of its clients.
    QVector<AudioClient> clients;
    AudioDeviceBackend::current().audioClients(clients);
    const QByteArray identifier = bundleIdentifier.toUtf8();
    for (const AudioClient& client : qAsConst(clients)) {
        // Ids 0 and 1 and this program's own id are skipped. The set counts a process found in
        // both ways once.
        if (client.identifier == identifier && client.pid > 1 && client.pid != ::getpid())
            pids.insert(client.pid);
    }
    // running counts the distinct targets, while the return value counts only those for which kill
    // succeeded.
    if (running)
        *running = pids.size();
    int asked = 0;
    for (qint64 pid : qAsConst(pids)) {
        if (::kill(static_cast<pid_t>(pid), SIGTERM) == 0)
            ++asked;
    }
    return asked;
}

QImage Workspace::iconForFile(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QString file = isDesktopEntry(path) ? DesktopEntry(path).iconFile() : bundleIconFile(Bundle(path));
    if (file.isEmpty())
        return {};
    QImageReader reader(file);
    // A file that cannot be read gives a null image.
    return reader.read();
}

QString Workspace::fullPathForApplication(const QString& name)
{
    if (name.trimmed().isEmpty())
        return {};
    // The first pass compares whole folder names without regard to case, so "firefox.app" finds
    // "Firefox.app".
    const QString found = findApplication(
        [&name](const QFileInfo& entry) { return entry.fileName().compare(name, Qt::CaseInsensitive) == 0; });
    if (!found.isEmpty())
        return found;
    // "Firefox.app" is the entry "Firefox ESR", the desktop id "org.videolan.VLC" is "VLC.app".
    QString wanted = name.trimmed();
    if (wanted.endsWith(QLatin1String(".app"), Qt::CaseInsensitive))
        wanted.chop(4);
    for (const DesktopEntry& entry : desktopApplications()) {
        const QString id = entry.identifier();
        // Candidates are tried per entry in this order: the full name, the first word of the name,
        // the desktop id, and the id's last dot-separated part. The first entry with any match
        // wins.
        for (const QString& candidate : {entry.name(), entry.name().section(QLatin1Char(' '), 0, 0), id,
                                         id.section(QLatin1Char('.'), -1)}) {
            if (candidate.compare(wanted, Qt::CaseInsensitive) == 0)
                return entry.path();
        }
    }
    return {};
}

QVector<DesktopEntry> Workspace::desktopApplications()
{
    QVector<DesktopEntry> shown;
    QSet<QString> seen;
    // Folders are visited in the order Qt gives, and paths are sorted within each folder, so which
    // entry wins an id is fixed from run to run.
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        QDirIterator files(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList paths;
        while (files.hasNext())
            paths << files.next();
        paths.sort();
        for (const QString& path : qAsConst(paths)) {
            DesktopEntry entry(path);
            const QString id = entry.identifier();
            // The id is marked as seen before the visibility check, so an entry that is hidden or
            // not shown still hides a later entry with the same id.
            if (!entry.isValid() || id.isEmpty() || seen.contains(id))
                continue;
            seen.insert(id);
            if (entry.isShownApplication())
                shown.append(entry);
        }
    }
    return shown;
}

QString Workspace::applicationIdentifier(const QString& path)
{
    if (isDesktopEntry(path))
        return DesktopEntry(path).identifier();
    return Bundle(path).identifier();
}

QString Workspace::applicationName(const QString& path)
{
    if (isDesktopEntry(path))
        return DesktopEntry(path).name();
    const Bundle bundle(path);
    if (!bundle.isValid())
        return {};
    const QString name = bundle.infoString(QStringLiteral("CFBundleName"));
    // Without CFBundleName, "/opt/Foo.app" gives "Foo".
    return name.isEmpty() ? QFileInfo(path).completeBaseName() : name;
}

} // namespace platform
