// The whole road of an installed desktop application: its entry listed and picked in the
// application list, its sound recorded from a private sound server by the live capture server
// and the capture engine, while a stream of an application that is not in the list is refused.
#include "CaptureServerProcess.h"
#include "ChannelPortsLock.h"
#include "common/CaptureDriver.h"
#include "common/PlatformFixtures.h"
#include "common/PrivateSoundServer.h"
#include "common/ThreadSignalSpy.h"

#include "capture/engine/QAudioCaptureThread.h"
#include "capture/records/QCaptureMediaChunk.h"
#include "capture/targets/QAppAnalyticThread.h"
#include "capture/widgets/QAppListDialog.h"
#include "media/analysis/QXBBaseFormatSetting.h"
#include "media/analysis/QXBFormatSettingSubject.h"
#include "platform/audio-devices/SoundServerAudioDeviceBackend.h"
#include "platform/audio-plugins/CaptureDeviceBackend.h"
#include "platform/workspace/Workspace.h"
#include "widgets/views/QRNTableView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtEndian>
#include <QtTest>

#include <cmath>

using fixtures::writeFile;

namespace {

// Sample rate shared by the tone writer, the decoder's output and the frequency arithmetic, so a
// sample count divided by it gives seconds.
constexpr int kRate = 48000;

// A sine of `seconds` at amplitude 0.5, 16-bit stereo.
QByteArray toneWave(double hertz, double seconds)
{
    // Each 16-bit stereo frame is 4 bytes: 2.0 s gives 96000 frames and 384000 data bytes, and
    // each frame repeats one sample in both channels.
    const int frames = int(seconds * kRate);
    QByteArray data(frames * 4, Qt::Uninitialized);
    for (int i = 0; i < frames; ++i) {
        // 0.5 * 32767 keeps the peak at half scale, about 16384, which is the level rmsDecibels
        // later checks for.
        const qint16 value = qint16(std::lround(0.5 * 32767 * std::sin(2 * M_PI * hertz * i / kRate)));
        qToLittleEndian(value, data.data() + 4 * i);
        qToLittleEndian(value, data.data() + 4 * i + 2);
    }
    QByteArray header;
    // Appends only the low `bytes` bytes of the little-endian value, so 2-byte header fields take
    // the bottom half of the 32-bit word.
    auto put = [&header](quint32 value, int bytes) {
        char little[4];
        qToLittleEndian(value, little);
        header.append(little, bytes);
    };
    header.append("RIFF");
    // The RIFF size counts everything after this field: the 36 remaining header bytes plus the
    // data, so the file is 44 header bytes plus data.
    put(quint32(36 + data.size()), 4);
    header.append("WAVEfmt ");
    // A standard PCM fmt chunk: size 16, format 1, 2 channels, 48000 Hz, byte rate 48000 * 4 =
    // 192000, block align 4, 16 bits.
    put(16, 4);
    put(1, 2); // PCM
    put(2, 2);
    put(kRate, 4);
    put(kRate * 4, 4);
    put(4, 2);
    put(16, 2);
    header.append("data");
    put(quint32(data.size()), 4);
    return header + data;
}

QByteArray playCommand(const QString &identifier, const QString &wave)
{
    // The application.id set here is the identifier the later checks match streams by, through
    // sinkOfStream and acceptedIdentifiers.
    return QStringLiteral("paplay --property=application.id=%1 %2").arg(identifier, wave).toUtf8();
}

QJsonArray pactlJson(const QStringList &arguments)
{
    // Output that is not a JSON array yields an empty array, so the lookups below then find
    // nothing.
    return QJsonDocument::fromJson(PrivateSoundServer::pactl(QStringList{"-f", "json"} + arguments)).array();
}

// The sink a stream of the application plays into, or -1 while it plays nowhere.
int sinkOfStream(const QString &identifier)
{
    // Only the first stream carrying the identifier counts; toInt(-1) maps a missing sink field to
    // "plays nowhere" as well.
    for (const QJsonValue &input : pactlJson({"list", "sink-inputs"})) {
        if (input["properties"]["application.id"].toString() == identifier)
            return input["sink"].toInt(-1);
    }
    return -1;
}

int sinkIndex(const QString &name)
{
    for (const QJsonValue &sink : pactlJson({"list", "sinks"})) {
        if (sink["name"].toString() == name)
            return sink["index"].toInt(-1);
    }
    // -2 rather than -1 for a missing sink, so a stream that plays nowhere (-1) never compares
    // equal to a sink that does not exist.
    return -2;
}

// The recording decoded to 48 kHz mono, as numbers.
QVector<double> decoded(const QString &path)
{
    QProcess ffmpeg;
    // Raw little-endian 16-bit mono on stdout; a missing ffmpeg or an undecodable file leaves the
    // output empty, which then fails the length check in the test.
    ffmpeg.start("ffmpeg", {"-v", "error", "-i", path, "-f", "s16le", "-ac", "1", "-ar", "48000", "-"});
    ffmpeg.waitForFinished(60000);
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    QVector<double> out;
    for (int at = 0; at + 2 <= bytes.size(); at += 2)
        out << qFromLittleEndian<qint16>(bytes.constData() + at) / 32768.0;
    return out;
}

// Frequency from the rising zero crossings, over the part that is sound.
double frequency(const QVector<double> &values)
{
    int first = 0;
    int last = values.size() - 1;
    // Skips leading and trailing samples under 0.05 in magnitude, so silence around the tone does
    // not stretch the span the crossings are spread over.
    while (first < last && std::fabs(values[first]) < 0.05)
        ++first;
    while (last > first && std::fabs(values[last]) < 0.05)
        --last;
    int crossings = 0;
    // One rising crossing per cycle: a 440 Hz tone over 96000 samples gives about 880 crossings,
    // and 880 * 48000 / 96000 = 440.
    for (int i = first + 1; i <= last; ++i)
        crossings += values[i - 1] < 0 && values[i] >= 0;
    // 0 when no two samples rise above the threshold.
    return last > first ? crossings * double(kRate) / (last - first) : 0;
}

double rmsDecibels(const QVector<double> &values)
{
    double sum = 0;
    int count = 0;
    for (double value : values) {
        sum += value * value;
        ++count;
    }
    // Mean square in decibels: a sine of amplitude 0.5 has mean square 0.125, and 10 *
    // log10(0.125) is about -9.03, the value the test expects; empty input gives -200.
    return count ? 10 * std::log10(sum / count) : -200;
}

} // namespace

class tst_PickAndCapture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recordsThePickedApplicationOnly();

private:
    // Null when the private sound server failed to start, which turns the capture test into a
    // skip.
    std::unique_ptr<PrivateSoundServer> m_sound;
    // Reason filled in by start on failure, used as the skip message.
    QString m_missing;
};

void tst_PickAndCapture::initTestCase()
{
    // Started once for the whole run; on failure it is reset rather than failing, so a machine
    // without the sound tools skips instead.
    m_sound = std::make_unique<PrivateSoundServer>();
    if (!m_sound->start(&m_missing))
        m_sound.reset();
}

void tst_PickAndCapture::recordsThePickedApplicationOnly()
{
    if (!m_sound)
        QSKIP(qPrintable(m_missing));
    if (QStandardPaths::findExecutable("paplay").isEmpty())
        QSKIP("paplay is not installed");
    // `ports` is kept to the end of the test rather than dropped, so whatever it holds spans the
    // whole capture.
    const auto ports = lockChannelPorts();
    QVERIFY(ports);
    if (!channelPortsFree())
        QSKIP("the capture channel's ports 13035 to 13038 are in use on this machine");

    // Three installed entries: one the menus do not show, one with a theme icon that plays a
    // 440 Hz tone, one with an icon file.
    QTemporaryDir data;
    const QString root = data.path();
    QVERIFY(writeFile(root + "/themed.wav", toneWave(440, 2.0)));
    // The unlisted entry's tone is 1000 Hz, so any of it in the recording would pull the measured
    // frequency and level away from the 440 Hz expectation.
    QVERIFY(writeFile(root + "/hidden.wav", toneWave(1000, 3.0)));
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(QDir().mkpath(root + "/icons/hicolor/16x16/apps"));
    QVERIFY(image.save(root + "/icons/hicolor/16x16/apps/themed-player.png"));
    QVERIFY(image.save(root + "/file-player.png"));
    // A minimal theme index for the hicolor folder, so the Icon=themed-player name can resolve
    // through the theme under root/icons.
    QVERIFY(writeFile(root + "/icons/hicolor/index.theme",
                      "[Icon Theme]\nName=Hicolor\nDirectories=16x16/apps\n\n[16x16/apps]\nSize=16\nType=Fixed\n"));
    // NoDisplay=true is what keeps this entry out of desktopApplications, giving the count of two
    // below.
    QVERIFY(writeFile(root + "/applications/org.example.Hidden.desktop",
                      "[Desktop Entry]\nType=Application\nName=Hidden Helper\nNoDisplay=true\nExec=true\n"));
    QVERIFY(writeFile(root + "/applications/org.example.Themed.desktop",
                      "[Desktop Entry]\nType=Application\nName=Themed Player\nIcon=themed-player\nExec="
                          + playCommand("org.example.Themed", root + "/themed.wav") + "\n"));
    // An absolute icon path and a nested vendor folder under applications cover the other way to
    // an icon and a deeper entry location.
    QVERIFY(writeFile(root + "/applications/vendor/file-player.desktop",
                      "[Desktop Entry]\nType=Application\nName=File Player\nIcon=" + root.toUtf8()
                          + "/file-player.png\nExec=true\n"));
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    // XDG_DATA_DIRS points only at root so the machine's installed applications are not listed,
    // and XDG_DATA_HOME at a folder never created so the user's own entries stay out; the guard
    // restores both on every later return, failed checks included.
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/home-data"));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(root));
    auto environment = qScopeGuard([&] {
        qputenv("XDG_DATA_HOME", dataHome);
        qputenv("XDG_DATA_DIRS", dataDirs);
    });

    // The installed applications go into the list as the user's picks do.
    QStringList paths;
    for (const platform::DesktopEntry &entry : platform::Workspace::desktopApplications())
        paths << entry.path();
    // Two, not three: the NoDisplay entry is dropped.
    QCOMPARE(paths.size(), 2);
    QAppAnalyticThread analytic;
    ThreadSignalSpy analysed(&analytic, &QAppAnalyticThread::emitFinished);
    analytic.startAddFile(paths);
    QVERIFY(analysed.wait(30000));
    // The second argument of emitFinished carries the Pass whose items are the analysed entries.
    const QVector<QAppItem> items = analysed.at(0).at(1).value<QAppAnalyticThread::Pass>().items;
    QCOMPARE(items.size(), 2);
    // Each item's icon path must load as an image, covering both the theme name and the absolute
    // file.
    for (const QAppItem &item : qAsConst(items))
        QVERIFY2(!QImage(item.iconPath()).isNull(), qPrintable(item.appName() + ": " + item.iconPath()));
    QAppListDialog list;
    list.addAppItem(items);
    QCOMPARE(list.rowCount(), 2);
    QSignalSpy picked(&list, &QAppListDialog::emitSelectedChange);
    QAbstractItemModel *model = list.tableView()->model();
    QModelIndex themed;
    // Searches every cell for the display text instead of assuming a column, since only the row's
    // index is needed for the click.
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            if (index.data().toString() == QLatin1String("Themed Player"))
                themed = index;
        }
    }
    QVERIFY(themed.isValid());
    list.show();
    // The click must emit emitSelectedChange exactly once, carrying the picked QAppItem as its
    // first argument.
    list.OnClickListItem(themed);
    QCOMPARE(picked.count(), 1);
    const QAppItem target = picked.at(0).at(0).value<QAppItem>();
    QCOMPARE(target.appName(), QStringLiteral("Themed Player"));
    QCOMPARE(target.appFilePath(), root + "/applications/org.example.Themed.desktop");

    // The live capture server on the channel's port, the recorder's device layer over the
    // sound server.
    CaptureServerProcess server;
    // Port 13035 is the first of the ports the lock and skip above cover.
    QVERIFY(server.start({"--port", "13035"}));
    std::unique_ptr<platform::SoundServerAudioDeviceBackend> system = platform::SoundServerAudioDeviceBackend::connect();
    QVERIFY(system);
    platform::CaptureDeviceBackend devices(system.get());
    // Installs the capture device layer process-wide; the uninstall guard is declared after
    // system, devices and installation, so on exit it runs first and the global never points at a
    // destroyed backend.
    platform::AudioDeviceBackend::install(&devices);
    StandInInstallation installation(server.process.processId());
    // The run must adopt the server started above, identified by its process id.
    QVERIFY(installation.adopted());
    auto uninstall = qScopeGuard([] { platform::AudioDeviceBackend::install(nullptr); });

    // Audio-only MP3 at 320 kbps with the tone's rate and channel count.
    QXBFormatInfo mp3;
    mp3.m_audioOnly = true;
    mp3.m_formatName = "mp3";
    mp3.m_suffix = "mp3";
    mp3.m_audioEncoder = "MP3 ";
    mp3.m_audioBitrate = 320000;
    mp3.m_sampleRate = kRate;
    mp3.m_channels = 2;
    QXBBaseFormatSetting setting;
    setting.setForamtInfo(mp3);
    QXBFormatSettingSubject subject;
    subject.setFormatSetting(&setting);

    QAudioCaptureThread controller;
    // Attaching hands the controller the format setting through the subject; the matching detach
    // is at the end.
    subject.attach(&controller);
    QList<QCaptureMediaChunk *> rows;
    connect(&controller, &QAudioCaptureThread::emitNewMediaChunk, this,
            [&rows](QCaptureMediaChunk *row) { rows.append(row); });
    // The test owns each emitted chunk and deletes them all on whatever path leaves the test.
    auto freeRows = qScopeGuard([&rows] { qDeleteAll(rows); });
    ThreadSignalSpy started(&controller, &QAudioCaptureThread::emitStartAppCompleted);

    // Start opens the picked entry's program, which plays into the device the run made the
    // default; an application the list does not hold plays there at the same time.
    controller.setCaptureApp(target.appFilePath(), target);
    controller.startCapture();
    QVERIFY(started.wait(30000));
    QCOMPARE(started.at(0).at(0).toBool(), true);
    // The capture made this sink the default, so the paplay below, given no device, lands on it.
    QCOMPARE(PrivateSoundServer::defaultSink(), QByteArray("Aurivox"));
    QProcess other;
    other.start("paplay", {"--property=application.id=org.example.Hidden", root + "/hidden.wav"});
    QVERIFY(other.waitForStarted(10000));
    // Waits until the unlisted stream really plays into that sink, so its refusal is checked while
    // both applications sound.
    QTRY_COMPARE_WITH_TIMEOUT(sinkOfStream("org.example.Hidden"), sinkIndex("Aurivox"), 10000);

    // Waits for the first chunk to reach the Captured state.
    QTRY_VERIFY_WITH_TIMEOUT(!rows.isEmpty() && rows.first()->state() == QCaptureMediaChunk::Captured, 30000);
    QVERIFY(other.waitForFinished(30000));
    // The other application's stream has ended: whatever it was going to give has arrived.
    QTRY_COMPARE_WITH_TIMEOUT(sinkOfStream("org.example.Hidden"), -1, 10000);
    // A further half second lets any late chunk for the refused stream arrive before counting:
    // exactly one may exist.
    QTest::qWait(500);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(controller.acceptedIdentifiers(), QStringList{"org.example.Themed"});
    QCOMPARE(rows.first()->appInfo().appName(), QStringLiteral("Themed Player"));

    // The recording is the picked application's tone alone.
    const QString file = QString::fromStdString(rows.first()->getLocation());
    QVERIFY2(file.endsWith(".mp3") && QFileInfo(file).size() > 0, qPrintable(file));
    const QVector<double> sound = decoded(file);
    // Between 72000 and 105600 samples, that is 1.5 to 2.2 s around the 2 s tone.
    QVERIFY2(sound.size() > kRate * 1.5 && sound.size() < kRate * 2.2, qPrintable(QString::number(sound.size())));
    // Mixed in, the 1000 Hz tone would pull the crossing count far off 440.
    QVERIFY2(std::fabs(frequency(sound) - 440) < 3, qPrintable(QString::number(frequency(sound))));
    // Two mixed tones of amplitude 0.5 reach a mean square of 0.25, about -6.02 dB, outside the 1
    // dB window.
    QVERIFY2(std::fabs(rmsDecibels(sound) + 9.03) < 1, qPrintable(QString::number(rmsDecibels(sound))));

    controller.stopCapture();
    subject.detach(&controller);
    QFile::remove(file);
}

QTEST_MAIN(tst_PickAndCapture)
#include "tst_PickAndCapture.moc"
