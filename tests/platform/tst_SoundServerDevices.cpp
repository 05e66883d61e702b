/*
 * Tests SoundServerAudioDeviceBackend against a private sound server that initTestCase starts. If
 * the server cannot start, m_missing holds the reason and every slot that needs the server skips
 * with it. initTestCase also loads a null sink named Headphones alongside the server's Speakers.
 * The slots then check device listing, default devices, mute and volume through the backend
 * against what pactl reports. The last slot installs a FixedProcessTable and a temporary plug-in
 * folder. It checks that SystemAudioDevices::install lists the capture server's sink only when
 * this user's installed capture server is found.
 */
#include "platform/audio-devices/SoundServerAudioDeviceBackend.h"
#include "platform/audio-plugins/AudioPlugInFolder.h"
#include "platform/audio-plugins/SystemAudioDevices.h"
#include "platform/process-list/FixedProcessTable.h"

#include "common/CaptureDriver.h"
#include "common/PrivateSoundServer.h"

#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace platform;

namespace {

// Returns the id of the device with that uid, or 0 when none matches; the slots treat 0 as absent.
quint32 idOf(const QVector<AudioDevice> &devices, const QByteArray &uid)
{
    for (const AudioDevice &device : devices) {
        if (device.uid == uid)
            return device.id;
    }
    return 0;
}

} // namespace

class tst_SoundServerDevices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listsSinksAndSources();
    void setsTheDefaultOutput();
    void muteAndVolumeRoundTrip_data();
    void muteAndVolumeRoundTrip();
    void noServerNoBackend();
    void programInstallsTheSoundServer_data();
    void programInstallsTheSoundServer();

private:
    // Null when the server could not start; each slot that uses m_backend checks this first.
    std::unique_ptr<PrivateSoundServer> m_sound;
    std::unique_ptr<SoundServerAudioDeviceBackend> m_backend;
    // Reason the server could not start, used as the skip message.
    QString m_missing;
};

void tst_SoundServerDevices::initTestCase()
{
    m_sound = std::make_unique<PrivateSoundServer>();
    if (!m_sound->start(&m_missing)) {
        // Resetting marks the server as absent for every later slot.
        m_sound.reset();
        return;
    }
    QVERIFY(!PrivateSoundServer::pactl({"load-module", "module-null-sink", "sink_name=Headphones",
                                        "sink_properties=device.description=Headphones"}).isNull());
    m_backend = SoundServerAudioDeviceBackend::connect();
    QVERIFY(m_backend);
}

void tst_SoundServerDevices::listsSinksAndSources()
{
    if (!m_sound)
        QSKIP(qPrintable(m_missing));
    QVector<AudioDevice> devices;
    QVERIFY(m_backend->devices(devices));
    QList<QByteArray> uids;
    for (const AudioDevice &device : qAsConst(devices))
        uids << device.uid;
    // The backend lists sinks first and then sources, in the order pactl names them.
    QCOMPARE(uids, PrivateSoundServer::names(QStringLiteral("sinks")) + PrivateSoundServer::names(QStringLiteral("sources")));

    // With two sinks, Speakers and Headphones, index 2 is the first source, the Speakers monitor.
    const AudioDevice &speakers = devices.at(0);
    QCOMPARE(speakers.name, QByteArray("Speakers"));
    QCOMPARE(speakers.outputStreams, 1);
    QCOMPARE(speakers.inputStreams, 0);
    // A null sink is expected not to be reported as built-in.
    QVERIFY(!speakers.builtIn); // a null sink is no sound card
    const AudioDevice &monitor = devices.at(2);
    QCOMPARE(monitor.uid, QByteArray("Speakers.monitor"));
    QCOMPARE(monitor.inputStreams, 1);
    QCOMPARE(monitor.outputStreams, 0);
    // A sink and its monitor get different ids.
    QVERIFY(monitor.id != speakers.id);
}

void tst_SoundServerDevices::setsTheDefaultOutput()
{
    if (!m_sound)
        QSKIP(qPrintable(m_missing));
    QVector<AudioDevice> devices;
    QVERIFY(m_backend->devices(devices));
    const quint32 speakers = idOf(devices, "Speakers");
    const quint32 headphones = idOf(devices, "Headphones");
    const quint32 monitor = idOf(devices, "Headphones.monitor");
    // Speakers is the default sink when this slot starts.
    QCOMPARE(m_backend->defaultDevice(AudioDirection::Output), speakers);

    QVERIFY(m_backend->setDefaultDevice(AudioDirection::Output, headphones));
    // The change made through the backend is visible to pactl as well.
    QCOMPARE(PrivateSoundServer::defaultSink(), QByteArray("Headphones"));
    QCOMPARE(m_backend->defaultDevice(AudioDirection::Output), headphones);
    QVERIFY(m_backend->setDefaultDevice(AudioDirection::Input, monitor));
    QCOMPARE(PrivateSoundServer::pactl({"get-default-source"}).trimmed(), QByteArray("Headphones.monitor"));
    QCOMPARE(m_backend->defaultDevice(AudioDirection::Input), monitor);

    // A source is no output, an unknown id no device.
    QVERIFY(!m_backend->setDefaultDevice(AudioDirection::Output, monitor));
    // An id that names no device is refused.
    QVERIFY(!m_backend->setDefaultDevice(AudioDirection::Output, 0x0FFFFFFF));
    // Puts the default back to Speakers, as the slot found it.
    QVERIFY(m_backend->setDefaultDevice(AudioDirection::Output, speakers));
    QCOMPARE(PrivateSoundServer::defaultSink(), QByteArray("Speakers"));
}

void tst_SoundServerDevices::muteAndVolumeRoundTrip_data()
{
    QTest::addColumn<QByteArray>("uid");
    QTest::addColumn<bool>("output");
    QTest::addColumn<QString>("kind");
    QTest::newRow("sink") << QByteArray("Headphones") << true << "sink";
    QTest::newRow("source") << QByteArray("Headphones.monitor") << false << "source";
}

void tst_SoundServerDevices::muteAndVolumeRoundTrip()
{
    if (!m_sound)
        QSKIP(qPrintable(m_missing));
    QFETCH(QByteArray, uid);
    QFETCH(bool, output);
    QFETCH(QString, kind);
    const AudioDirection direction = output ? AudioDirection::Output : AudioDirection::Input;
    const AudioDirection other = output ? AudioDirection::Input : AudioDirection::Output;
    QVector<AudioDevice> devices;
    QVERIFY(m_backend->devices(devices));
    const quint32 id = idOf(devices, uid);
    QVERIFY(id != 0);

    // mute is an int flag, 1 for muted and 0 for not; starting at -1 shows whether the getter
    // wrote it.
    int mute = -1;
    QVERIFY(m_backend->setMute(id, direction, 1));
    QVERIFY(m_backend->mute(id, direction, mute));
    QCOMPARE(mute, 1);
    QCOMPARE(PrivateSoundServer::pactl({"get-" + kind + "-mute", uid}).trimmed(), QByteArray("Mute: yes"));
    QVERIFY(m_backend->setMute(id, direction, 0));
    QVERIFY(m_backend->mute(id, direction, mute));
    QCOMPARE(mute, 0);

    float volume = -1;
    QVERIFY(m_backend->setVolume(id, direction, 0.5f));
    QVERIFY(m_backend->volume(id, direction, volume));
    QVERIFY(qAbs(volume - 0.5f) < 0.001f);
    // pactl prints each channel with a padded percentage, so a volume of 0.5 shows as 50%.
    QVERIFY(PrivateSoundServer::pactl({"get-" + kind + "-volume", uid}).contains("/  50% /"));
    // Volumes above 1.0 are refused.
    QVERIFY(!m_backend->setVolume(id, direction, 1.5f));
    // Restores full volume so the next row and later slots start from it.
    QVERIFY(m_backend->setVolume(id, direction, 1.0f));

    // The device has no streams the other way.
    QVERIFY(!m_backend->mute(id, other, mute));
    QVERIFY(!m_backend->setVolume(id, other, 0.5f));
}

void tst_SoundServerDevices::noServerNoBackend()
{
    QTemporaryDir dir;
    const QByteArray previous = qgetenv("PULSE_SERVER");
    // Points the server address at a socket path inside an empty temporary folder, where nothing
    // listens.
    qputenv("PULSE_SERVER", "unix:" + dir.filePath(QStringLiteral("none")).toUtf8());
    // Restores or unsets the variable however the slot ends, so it does not stay set for later
    // slots.
    auto restore = qScopeGuard([&previous] {
        previous.isNull() ? qunsetenv("PULSE_SERVER") : qputenv("PULSE_SERVER", previous);
    });
    QVERIFY(!SoundServerAudioDeviceBackend::connect());
}

void tst_SoundServerDevices::programInstallsTheSoundServer_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("listed");
    QTest::newRow("no capture server") << "none" << false;
    QTest::newRow("another user's capture server") << "another user's" << false;
    QTest::newRow("another capture server of ours, not the installed one") << "not installed" << false;
    QTest::newRow("the installed capture server") << "installed" << true;
}

void tst_SoundServerDevices::programInstallsTheSoundServer()
{
    if (!m_sound)
        QSKIP(qPrintable(m_missing));
    QFETCH(QString, server);
    QFETCH(bool, listed);
    // The machine's own processes stay out: other users may run a capture server at any time.
    const qint64 us = qint64(getuid());
    FixedProcessTable processes;
    // A process with the capture server's name but another user's id must not count.
    if (server == QLatin1String("another user's"))
        processes.setProcesses({ProcessInfo{4242, QStringLiteral("aurivox-server"), QString(), us + 1}});
    // Ours by uid, but nothing is adopted in the plug-in folder, so it is not the installed
    // server.
    if (server == QLatin1String("not installed"))
        processes.setProcesses({ProcessInfo{4242, QStringLiteral("aurivox-server"), QString(), us}});
    ProcessTable *previous = ProcessTable::install(&processes);
    // This process stands for the server that the installation started.
    QTemporaryDir plugins;
    AudioPlugInFolder::setPath(plugins.path());
    // Only this row adopts a process; the others leave the temporary plug-in folder without one.
    if (server == QLatin1String("installed"))
        QVERIFY(adoptCaptureServer(plugins.path(), LaunchedProcess::of(::getpid())));
    // Declared after processes and plugins, so it runs before they are destroyed. Otherwise the
    // global table would keep pointing at a dead local and the plug-in path at a deleted folder.
    auto restore = qScopeGuard([previous] {
        ProcessTable::install(previous);
        AudioPlugInFolder::setPath(QString());
    });

    QVERIFY(SystemAudioDevices::install());
    QVERIFY(AudioDeviceBackend::current().soundServerAnswered());
    QVector<AudioDevice> devices;
    QVERIFY(AudioDeviceBackend::current().devices(devices));
    QVERIFY(idOf(devices, "Speakers") != 0);
    // The device "Aurivox" is listed only while our own capture server runs.
    if (!PrivateSoundServer::names(QStringLiteral("sinks")).contains("Aurivox"))
        QVERIFY(PrivateSoundServer::run({"load-module", "module-null-sink", "sink_name=Aurivox",
                                         "sink_properties=device.description=Aurivox"}));
    QVERIFY(AudioDeviceBackend::current().devices(devices));
    // The capture sink appears only in the installed row, while its monitor source is expected in
    // every row.
    QCOMPARE(idOf(devices, "Aurivox") != 0, listed);
    QVERIFY(idOf(devices, "Aurivox.monitor") != 0);
}

QTEST_GUILESS_MAIN(tst_SoundServerDevices)
#include "tst_SoundServerDevices.moc"
