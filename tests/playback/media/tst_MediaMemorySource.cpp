// In-memory media on the codec library itself: a value holding a recording's bytes gives
// an audio layer whose memory stream the library reads like the file.
#include "MediaFixture.h"
#include "media/analysis/QRNMediaInterface.h"
#include "playback/values/QBaseMediaInfo.h"
#include "playback/media/QTLAudioSetting.h"

#include <QtTest>

namespace {

// Reads the whole file, or gives an empty array when the file cannot be opened, so a recording
// that failed to appear shows up later as empty media data rather than an error here.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The duration the library reads from the stream, or -1 when it cannot open it.
qint64 durationOf(CodecStream stream)
{
    // The info object is freed on both paths, whether or not the library could open the stream.
    CodecInfo info = Info_Create(0);
    const qint64 duration = Info_OpenStream(info, stream) ? Info_GetDuration(info) : -1;
    Info_Free(info);
    return duration;
}

} // namespace

class tst_MediaMemorySource : public QObject
{
    Q_OBJECT

private slots:
    void memoryStreamReadsAsTheFile();
    void encipheredCopyNeedsItsKey();
};

void tst_MediaMemorySource::memoryStreamReadsAsTheFile()
{
    MediaFixture media;
    const QString file = media.tone("clip.m4a", 1.5);
    if (file.isEmpty())
        QSKIP("ffmpeg cannot make the recording here");
    QBaseMediaInfo value;
    value.mMediaType = 2;
    value.mBAudioBgEnable = true;
    // The value carries only the recording's bytes and no path, so any stream the settings build
    // has to come from memory.
    value.mMediaData = bytesOf(file);
    QTLAudioSetting settings;
    QVERIFY(settings.initSettings(value));
    const CodecStream stream = settings.audioBackgroundInfo(false)->sourceStream;
    QVERIFY(stream);
    const double expected = MediaFixture::durationOf(file);
    QVERIFY(expected > 1.4);
    // The expected length in seconds becomes whole microseconds by rounding: 1.5 s gives 1500000.
    // One unit of slack absorbs rounding between the two readers.
    QVERIFY(qAbs(durationOf(stream) - qint64(expected * 1e6 + 0.5)) <= 1);
}

void tst_MediaMemorySource::encipheredCopyNeedsItsKey()
{
    MediaFixture media;
    const QString file = media.tone("clip.m4a", 1.0);
    if (file.isEmpty())
        QSKIP("ffmpeg cannot make the recording here");
    const quint32 key = 0x5A17C0DE;
    const QString enciphered = media.path("clip.enc");
    const QByteArray plain = bytesOf(file);
    // Everything written through this stream lands enciphered with `key` in `clip.enc`.
    CodecStream out = QRNMediaInterface::createCryptStream(enciphered, key, false);
    QVERIFY(out);
    QCOMPARE(Stream_Write(out, plain.constData(), plain.size(), -1), qint64(plain.size()));
    Stream_Release(out);
    QBaseMediaInfo value;
    value.mMediaType = 2;
    value.mMediaData = bytesOf(enciphered);
    // The copy keeps the plain length but has different bytes, so only the key can make it
    // readable again.
    QCOMPARE(value.mMediaData.size(), plain.size());
    QVERIFY(value.mMediaData != plain);

    QTLAudioSetting withoutKey;
    QVERIFY(withoutKey.initSettings(value));
    // With no key on the record, the memory stream yields bytes the library cannot open, and
    // `durationOf` reports -1.
    QCOMPARE(durationOf(withoutKey.audioBackgroundInfo(false)->sourceStream), qint64(-1));

    QTLAudioSetting withKey;
    // The key goes on the record before `initSettings`, so the stream built from the bytes is made
    // with it.
    withKey.audioBackgroundInfo(false)->stream_key = key;
    QVERIFY(withKey.initSettings(value));
    QVERIFY(qAbs(durationOf(withKey.audioBackgroundInfo(false)->sourceStream)
                 - qint64(MediaFixture::durationOf(file) * 1e6 + 0.5)) <= 1);
}

// Only a core application is created, because nothing here needs widgets.
QTEST_GUILESS_MAIN(tst_MediaMemorySource)
#include "tst_MediaMemorySource.moc"
