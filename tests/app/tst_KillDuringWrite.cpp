#include "common/XmlOracle.h"
#include "foundation/settings/QProjectSetting.h"
#include "history/QHistoryChunk.h"
#include "history/QHistoryManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstring>

// The program killed with SIGKILL while it writes its history or its settings (as during a save
// or at exit) leaves both files whole: every record saved before is still there, and the file
// is valid XML. A child process writes in a loop, announcing each finished write; it is killed
// at once after an announcement, in the middle of its next write. The temporary file a kill
// leaves is gone after the next write.
class tst_KillDuringWrite : public QObject
{
    Q_OBJECT

private slots:
    void history();
    void settings();

private:
    // Runs the writer of `what` over `file`, kills it after `writes` finished writes and returns
    // the last count it announced.
    static int killWriter(const QString& what, const QString& file, int writes);
};

namespace {
QHistoryChunk* record(int i)
{
    auto* chunk = new QHistoryChunk;
    chunk->SetValue("FilePath", QNodeValue(QStringLiteral("/music/recording %1.mp3").arg(i)));
    chunk->SetValue("Title", QNodeValue(QStringLiteral("Recording %1 with a title long enough to take some time").arg(i)));
    chunk->SetValue("Duration", QNodeValue(static_cast<unsigned long long>(180000000ULL + i)));
    return chunk;
}

// The child: appends a record (or changes a setting) and writes the file, forever.
int runWriter(const char* what, const char* file)
{
    const QString path = QString::fromLocal8Bit(file);
    if (std::strcmp(what, "history") == 0) {
        QHistoryManager store;
        store.SetSaveAuto(false);
        store.ReadHistory(path, false);
        for (int i = store.GetItemCount();; ++i) {
            store.AddHistoryItem(record(i), false);
            if (!store.SaveHistory(path))
                return 2;
            std::printf("%d\n", store.GetItemCount());
            std::fflush(stdout);
        }
    }
    QProjectSetting settings;
    settings.setAppPath(path);
    settings.loadValues();
    for (int i = 1;; ++i) {
        settings.s_select_app_path = QStringLiteral("/apps/Player %1.app").arg(i);
        if (!settings.saveValues())
            return 2;
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}
}

namespace {
// The writer's temporary files beside `file`.
QStringList temporariesOf(const QString& file)
{
    const QFileInfo info(file);
    return info.dir().entryList({info.fileName() + ".tmp-*"}, QDir::Files | QDir::Hidden | QDir::System);
}
}

int tst_KillDuringWrite::killWriter(const QString& what, const QString& file, int writes)
{
    QProcess writer;
    writer.start(QCoreApplication::applicationFilePath(), {"--writer", what, file});
    if (!writer.waitForStarted())
        return -1;
    int last = -1;
    QByteArray pending;
    while (writer.waitForReadyRead(30000)) {
        pending += writer.readAllStandardOutput();
        const int end = pending.lastIndexOf('\n');
        if (end < 0)
            continue;
        last = pending.left(end).split('\n').last().toInt();
        pending = pending.mid(end + 1);
        if (--writes <= 0)
            break;
    }
    ::kill(pid_t(writer.processId()), SIGKILL);
    writer.waitForFinished();
    return last;
}

void tst_KillDuringWrite::history()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("History.xml");
    int saved = 0;
    for (int round = 1; round <= 8; ++round) {
        const QStringList left = temporariesOf(file);
        saved = killWriter("history", file, round * 3);
        QVERIFY(saved > 0);
        // What the last kill left went with the next write.
        for (const QString& temporary : left)
            QVERIFY2(!temporariesOf(file).contains(temporary), qPrintable(temporary));
        QString message;
        QVERIFY2(xmllintAccepts(file, &message), qPrintable(message));
        QHistoryManager store;
        QVERIFY(store.ReadHistory(file, false));
        // Every record announced as saved is there, in order.
        QVERIFY2(store.GetItemCount() >= saved, qPrintable(QStringLiteral("%1 < %2").arg(store.GetItemCount()).arg(saved)));
        for (int i = 0; i < saved; ++i)
            QCOMPARE(store.GetItemAt(i)->Value("Title").toQString(), QStringLiteral("Recording %1 with a title long enough to take some time").arg(i));
    }
}

void tst_KillDuringWrite::settings()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("ProjectDatas.xml");
    for (int round = 1; round <= 8; ++round) {
        const QStringList left = temporariesOf(file);
        const int saved = killWriter("settings", file, round * 3);
        QVERIFY(saved > 0);
        for (const QString& temporary : left)
            QVERIFY2(!temporariesOf(file).contains(temporary), qPrintable(temporary));
        QString message;
        QVERIFY2(xmllintAccepts(file, &message), qPrintable(message));
        const QByteArray text = readBytes(file);
        // The last announced value or the one after it, never a mix.
        QVERIFY(text.contains(QStringLiteral("Player %1.app").arg(saved).toUtf8())
                || text.contains(QStringLiteral("Player %1.app").arg(saved + 1).toUtf8()));
    }
}

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--writer") == 0) {
        QCoreApplication app(argc, argv);
        return runWriter(argv[2], argv[3]);
    }
    QCoreApplication app(argc, argv);
    tst_KillDuringWrite test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_KillDuringWrite.moc"
