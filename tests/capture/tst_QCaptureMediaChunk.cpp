/*
 * Tests for a capture record. They cover whether its clips change the media against a target
 * format and how much of its length the clips keep. They also check its defaults, its title, and
 * the silence flag it takes from its waveform painter. A further case covers a holder that copies
 * a clip record into one of two slots. Clips are heap-allocated edit records appended to the
 * record's media info list, each with a start and a duration in the units of setDuration.
 */
#include "capture/records/QCaptureMediaChunk.h"
#include "capture/records/QXBBaseMediaEditInfo.h"
#include "capture/records/QXBBaseMediaSettings.h"
#include "capture/waveform/QAudioDataPainter.h"
#include "media/setting/QBaseVEMediaSetting.h"

#include <QtEndian>
#include <QtTest>

namespace {

// The name serves as both format name and suffix, so two formats from this helper differ only in
// name or audio bitrate.
QXBFormatInfo format(const QString& name, quint32 bitrate)
{
    QXBFormatInfo info;
    info.m_formatName = name;
    info.m_suffix = name;
    info.m_audioBitrate = bitrate;
    return info;
}

// 100 samples of one 16-bit value (200 bytes) at 24000. The buffer is allocated here and handed
// over inside the ACAudioDataInfo, which the record stores as one block.
ACAudioDataInfo levelBlock(quint16 value)
{
    auto* block = new uint8_t[44 + 200]();
    qToLittleEndian<quint32>(200, block + 40);
    for (int i = 0; i < 100; ++i)
        qToLittleEndian<quint16>(value, block + 44 + 2 * i);
    return ACAudioDataInfo{block, 24000};
}

} // namespace

class tst_QCaptureMediaChunk : public QObject
{
    Q_OBJECT

private slots:
    void mediaHaveChange_data();
    void mediaHaveChange();
    void keptDuration_data();
    void keptDuration();
    void newRecord();
    void titleIsTheRowsOwn();
    void silenceFlag();
    void clipHolder();
};

void tst_QCaptureMediaChunk::mediaHaveChange_data()
{
    QTest::addColumn<QList<QPair<quint64, quint64>>>("clips"); // start, duration
    QTest::addColumn<bool>("sameFormat");
    QTest::addColumn<bool>("change");

    using Clips = QList<QPair<quint64, quint64>>;
    QTest::newRow("no clip, same format: copy") << Clips{} << true << false;
    QTest::newRow("no clip, other format") << Clips{} << false << true;
    // Only a single clip from 0 that covers the full 5000000 keeps the media as recorded. Any
    // shift, shortening or split counts as a change, and so does a target with another bitrate.
    QTest::newRow("whole recording") << Clips{{0, 5000000}} << true << false;
    QTest::newRow("1 us shorter") << Clips{{0, 4999999}} << true << true;
    QTest::newRow("starts at 1 us") << Clips{{1, 5000000}} << true << true;
    QTest::newRow("two clips") << Clips{{0, 2000000}, {2000000, 3000000}} << true << true;
}

void tst_QCaptureMediaChunk::mediaHaveChange()
{
    using Clips = QList<QPair<quint64, quint64>>;
    QFETCH(Clips, clips);
    QFETCH(bool, sameFormat);
    QFETCH(bool, change);

    QCaptureMediaChunk record;
    record.setDuration(5000000);
    record.setCaptureFormatInfo(format("mp3", 320000));
    for (const auto& range : clips) {
        auto* clip = new QXBBaseMediaEditInfo;
        clip->setStartTime(range.first);
        clip->setDuration(range.second);
        record.mediaInfoList()->append(clip);
    }
    QCOMPARE(record.clips(), clips.size());
    // The other format differs only in bitrate: 128000 against 320000.
    QCOMPARE(record.mediaHaveChange(sameFormat ? format("mp3", 320000) : format("mp3", 128000)), change);
}

void tst_QCaptureMediaChunk::keptDuration_data()
{
    QTest::addColumn<QList<QPair<quint64, quint64>>>("clips"); // start, duration
    QTest::addColumn<qint64>("kept");

    using Clips = QList<QPair<quint64, quint64>>;
    QTest::newRow("no clip: the whole recording") << Clips{} << qint64(9000000);
    QTest::newRow("one fragment kept") << Clips{{0, 3030000}} << qint64(3030000);
    // Kept time sums the clips, 2000000 + 1500000 = 3500000; the gap between them does not count.
    QTest::newRow("fragments with a gap") << Clips{{0, 2000000}, {5000000, 1500000}} << qint64(3500000);
    // 8000000 + 3000000 would run to 11000000 but is cut at the 9000000 end, leaving 1000000. In
    // the next row, the clip starting at 9500000 keeps nothing.
    QTest::newRow("runs past the end") << Clips{{8000000, 3000000}} << qint64(1000000);
    QTest::newRow("starts after the end") << Clips{{1000000, 1000000}, {9500000, 1000000}} << qint64(1000000);
    // Even a duration of the largest quint64 yields no more than the recording's 9000000.
    QTest::newRow("huge range") << Clips{{0, ~quint64(0)}} << qint64(9000000);
}

void tst_QCaptureMediaChunk::keptDuration()
{
    using Clips = QList<QPair<quint64, quint64>>;
    QFETCH(Clips, clips);
    QFETCH(qint64, kept);

    QCaptureMediaChunk record;
    record.setDuration(9000000);
    for (const auto& range : clips) {
        auto* clip = new QXBBaseMediaEditInfo;
        clip->setStartTime(range.first);
        clip->setDuration(range.second);
        record.mediaInfoList()->append(clip);
    }
    QCOMPARE(record.keptDuration(), kept);
    // The recording itself keeps its whole length.
    QCOMPARE(record.duration(), qint64(9000000));
}

void tst_QCaptureMediaChunk::newRecord()
{
    QCaptureMediaChunk record;
    QCOMPARE(record.state(), QCaptureMediaChunk::NotStarted);
    QCOMPARE(record.clips(), 0);
    QVERIFY(record.mediaInfoList() && record.mediaInfoList()->isEmpty());
    // The temporary list is a separate object from the main list.
    QVERIFY(record.tempMediaInfoList() && record.tempMediaInfoList() != record.mediaInfoList());
    QVERIFY(record.isSilence());
    QVERIFY(!record.isIncomplete());
    QCOMPARE(record.duration(), qint64(0));
    QVERIFY(record.tagInfo()->m_title.isEmpty());
    // tagInfo returns the same pointer on each call.
    QCOMPARE(record.tagInfo(), record.tagInfo());
}

void tst_QCaptureMediaChunk::titleIsTheRowsOwn()
{
    QCaptureMediaChunk record;
    QXBSrcVideoInfo source;
    source.m_programName = "From the file";
    record.mediaSetting()->setSourceVideoFormat(source);
    // The title is set on the record alone and leaves the program name from the source video
    // format unchanged.
    record.SetTitle("20260101120000123");
    QCOMPARE(record.GetTitle(), std::string("20260101120000123"));
    QCOMPARE(record.getSrcVideoInfo().m_programName, QString("From the file"));
}

void tst_QCaptureMediaChunk::silenceFlag()
{
    QCaptureMediaChunk record;
    // addAudioData returns true for a silent block.
    QVERIFY(record.addAudioData(levelBlock(0)));
    QVERIFY(record.isSilence());
    // One block with sound clears the flag for good, whether the row was painted or not.
    QVERIFY(!record.addAudioData(levelBlock(500)));
    QVERIFY(record.addAudioData(levelBlock(0)));
    QVERIFY(!record.isSilence());
    // The painter keeps all three blocks, silent or not, until ReleaseAudioDataObject drops them.
    // The painter object itself is still there to be asked afterwards.
    QCOMPARE(record.AudioDataObject()->storedBlocks(), 3);
    record.ReleaseAudioDataObject();
    QCOMPARE(record.AudioDataObject()->storedBlocks(), 0);
}

void tst_QCaptureMediaChunk::clipHolder()
{
    QXBBaseMediaSettings holder;
    QXBBaseMediaEditInfo clip;
    clip.setDuration(10);
    clip.setStartTime(2);
    clip.setTrimLeftTime(-3);
    clip.setTrimRightTime(4);
    clip.setFilePath("a.mp3");
    // The flag picks one of two slots; only the true slot receives the clip.
    QVERIFY(holder.setMediaBaseInfo(clip, true));
    QXBBaseMediaEditInfo out;
    QVERIFY(holder.getMeidaBaseInfo(out, false));
    // Reading the false slot succeeds but yields an empty record with duration 0.
    QCOMPARE(out.duration(), quint64(0));
    QVERIFY(holder.getMeidaBaseInfo(out, true));
    QCOMPARE(out.duration(), quint64(10));
    QCOMPARE(out.startTime(), quint64(2));
    // The negative left trim survives the copy as a signed value.
    QCOMPARE(out.trimLeftTime(), qint64(-3));
    QCOMPARE(out.trimRightTime(), qint64(4));
    QCOMPARE(out.filePath(), QString("a.mp3"));
    // The stored record itself as the out record.
    QVERIFY(holder.getMeidaBaseInfo(*holder.baseMediaInfo(true), true));
    // Copying a record onto itself must leave its fields intact.
    QCOMPARE(holder.baseMediaInfo(true)->filePath(), QString("a.mp3"));
}

QTEST_MAIN(tst_QCaptureMediaChunk)
#include "tst_QCaptureMediaChunk.moc"
