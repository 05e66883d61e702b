/*
 * Tests the stream item records, the audio and subtitle records that hold lists of them, and the
 * speed record. The field rows check equality over each member. Extradata is copied into a buffer
 * each item owns, compared by content, and freed when an item without bytes is assigned. Copying
 * an audio record copies its items' bytes too. resetBgPlayObject clears layer pointers only in the
 * record it is called on. A speed of zero or less acts as 100 without being stored as 100.
 */
#include "media/records/QVEAudioInfo.h"
#include "media/records/QVESpeedInfo.h"
#include "media/records/QVESubtitleInfo.h"
#include "media/RecordChecks.h"

using ItemChange = FieldChange<baseIndexItemInfo>;
using BgChange = FieldChange<audioBgItemInfo>;
using SubtitleItemChange = FieldChange<subltItemInfo>;
using AudioChange = FieldChange<QVEAudioInfo>;
using SubtitleChange = FieldChange<QVESubtitleInfo>;
Q_DECLARE_METATYPE(ItemChange)
Q_DECLARE_METATYPE(BgChange)
Q_DECLARE_METATYPE(SubtitleItemChange)
Q_DECLARE_METATYPE(AudioChange)
Q_DECLARE_METATYPE(SubtitleChange)

namespace {

// Five known bytes used as extradata. setExtraData copies them, so this array itself is never
// changed.
const unsigned char kBytes[] = {1, 2, 3, 4, 5};

template <typename Item>
QByteArray bytesOf(const Item& item)
{
    // The QByteArray constructor copies the item's buffer, so the result can still be compared
    // after the item changes.
    return QByteArray(reinterpret_cast<const char*>(item.m_extraData), int(item.m_extraDataLength));
}

// Builds a background item that differs from a default one only in its file path.
audioBgItemInfo bgItem(const char* path)
{
    audioBgItemInfo item;
    item.m_filePath = path;
    return item;
}

} // namespace

class tst_StreamRecords : public QObject
{
    Q_OBJECT

private slots:
    void itemFields_data();
    void itemFields();
    void bgItemFields_data();
    void bgItemFields();
    void subtitleItemFields_data();
    void subtitleItemFields();
    void audioFields_data();
    void audioFields();
    void subtitleFields_data();
    void subtitleFields();
    void itemsOwnTheirExtradata();
    void assigningNoExtradataClearsIt();
    void listsAreCopiedByValue();
    void resetBgPlayObjectLeavesSharedCopies();
    void speedZeroCountsAsNormal_data();
    void speedZeroCountsAsNormal();
};

void tst_StreamRecords::itemFields_data()
{
    QTest::addColumn<ItemChange>("change");
    QTest::addColumn<bool>("compared");
    FIELD_ROW(baseIndexItemInfo, "index", true, r.m_index = 0);
    FIELD_ROW(baseIndexItemInfo, "name", true, r.m_name = "English (aac)");
    FIELD_ROW(baseIndexItemInfo, "file", true, r.m_filePath = "a.mp3");
    FIELD_ROW(baseIndexItemInfo, "reserved text", true, r.m_reservedText = "x");
    FIELD_ROW(baseIndexItemInfo, "enabled", true, r.m_enabled = false);
    FIELD_ROW(baseIndexItemInfo, "codec", true, r.m_codecId = 86018);
    FIELD_ROW(baseIndexItemInfo, "channels", true, r.m_channels = 2);
    FIELD_ROW(baseIndexItemInfo, "audio value", true, r.m_audioValue = 1);
    FIELD_ROW(baseIndexItemInfo, "rate", true, r.m_sampleRate = 48000);
    FIELD_ROW(baseIndexItemInfo, "extradata", true, r.setExtraData(kBytes, 5));
}

void tst_StreamRecords::itemFields()
{
    QFETCH(ItemChange, change);
    QFETCH(bool, compared);
    checkFieldChange<baseIndexItemInfo>(change, compared);
}

void tst_StreamRecords::bgItemFields_data()
{
    QTest::addColumn<BgChange>("change");
    QTest::addColumn<bool>("compared");
    FIELD_ROW(audioBgItemInfo, "base file", true, r.m_filePath = "bg.mp3");
    FIELD_ROW(audioBgItemInfo, "base extradata", true, r.setExtraData(kBytes, 2));
    FIELD_ROW(audioBgItemInfo, "loop", true, r.m_loop = true);
    FIELD_ROW(audioBgItemInfo, "start", true, r.m_startTime = 5);
    FIELD_ROW(audioBgItemInfo, "item value", true, r.m_itemValue = 0);
    FIELD_ROW(audioBgItemInfo, "denoise", true, r.m_denoise = 3);
    FIELD_ROW(audioBgItemInfo, "rate", true, r.m_rate = 50);
    FIELD_ROW(audioBgItemInfo, "volume", true, r.m_volume = 0);
    FIELD_ROW(audioBgItemInfo, "removed", true, r.m_removed = true);
    // Any non-null pointer will do here, and the record's own address is at hand.
    FIELD_ROW(audioBgItemInfo, "layer", true, r.m_playObject = &r);
}

void tst_StreamRecords::bgItemFields()
{
    QFETCH(BgChange, change);
    QFETCH(bool, compared);
    checkFieldChange<audioBgItemInfo>(change, compared);
}

void tst_StreamRecords::subtitleItemFields_data()
{
    QTest::addColumn<SubtitleItemChange>("change");
    QTest::addColumn<bool>("compared");
    // resetUndoes is passed on to checkFieldChange; it is false only for the extradata row.
    QTest::addColumn<bool>("resetUndoes");
    FIELD_ROW(subltItemInfo, "index", true, r.m_index = 2) << true;
    FIELD_ROW(subltItemInfo, "external", true, r.m_external = true) << true;
    FIELD_ROW(subltItemInfo, "name", true, r.m_name = "French (Forced)(subrip)") << true;
    FIELD_ROW(subltItemInfo, "file", true, r.m_filePath = "a.srt") << true;
    FIELD_ROW(subltItemInfo, "codec tag", true, r.m_codecTag = 7) << true;
    FIELD_ROW(subltItemInfo, "in use", true, r.m_inUse = true) << true;
    // reset leaves the stream's bytes alone
    FIELD_ROW(subltItemInfo, "extradata", true, r.setExtraData(kBytes, 3)) << false;
}

void tst_StreamRecords::subtitleItemFields()
{
    QFETCH(SubtitleItemChange, change);
    QFETCH(bool, compared);
    QFETCH(bool, resetUndoes);
    checkFieldChange<subltItemInfo>(change, compared, resetUndoes);
}

void tst_StreamRecords::audioFields_data()
{
    QTest::addColumn<AudioChange>("change");
    QTest::addColumn<bool>("compared");
    FIELD_ROW(QVEAudioInfo, "selected", true, r.m_selectedIndex = 0);
    FIELD_ROW(QVEAudioInfo, "one track", true, r.m_audioItems.append(AudioItemInfo()));
    FIELD_ROW(QVEAudioInfo, "volume", true, r.m_volume = 50);
    FIELD_ROW(QVEAudioInfo, "rate", true, r.m_rate = 50);
    FIELD_ROW(QVEAudioInfo, "denoise", true, r.m_denoise = 1);
    FIELD_ROW(QVEAudioInfo, "value 2", true, r.m_audioValue2 = 1);
    FIELD_ROW(QVEAudioInfo, "reserved index", true, r.m_reservedIndex = 0);
    FIELD_ROW(QVEAudioInfo, "one background item", true, r.m_bgItems.append(audioBgItemInfo()));
}

void tst_StreamRecords::audioFields()
{
    QFETCH(AudioChange, change);
    QFETCH(bool, compared);
    checkFieldChange<QVEAudioInfo>(change, compared);
}

void tst_StreamRecords::subtitleFields_data()
{
    QTest::addColumn<SubtitleChange>("change");
    QTest::addColumn<bool>("compared");
    FIELD_ROW(QVESubtitleInfo, "selected", true, r.m_selectedIndex = 5);
    FIELD_ROW(QVESubtitleInfo, "one item", true, r.m_items.append(subltItemInfo()));
    FIELD_ROW(QVESubtitleInfo, "opacity", true, r.m_opacity = 10);
    FIELD_ROW(QVESubtitleInfo, "text colour", true, r.m_textColor = 0);
    FIELD_ROW(QVESubtitleInfo, "font", true, r.m_fontName = "Serif");
    FIELD_ROW(QVESubtitleInfo, "font size", true, r.m_fontSize = 30);
    FIELD_ROW(QVESubtitleInfo, "bold", true, r.m_bold = true);
    FIELD_ROW(QVESubtitleInfo, "italic", true, r.m_italic = true);
    FIELD_ROW(QVESubtitleInfo, "underline", true, r.m_underline = true);
    FIELD_ROW(QVESubtitleInfo, "strike-out", true, r.m_strikeOut = true);
    FIELD_ROW(QVESubtitleInfo, "colour", true, r.m_color = 0);
    FIELD_ROW(QVESubtitleInfo, "offset", true, r.m_offset = 3);
    FIELD_ROW(QVESubtitleInfo, "back colour", true, r.m_backColor = 0x123456);
    FIELD_ROW(QVESubtitleInfo, "back opacity", true, r.m_backOpacity = 50);
    FIELD_ROW(QVESubtitleInfo, "alignment", true, r.m_alignment = 2);
    FIELD_ROW(QVESubtitleInfo, "margin 1", true, r.m_margin1 = 0.1);
    FIELD_ROW(QVESubtitleInfo, "margin 2", true, r.m_margin2 = 0);
    FIELD_ROW(QVESubtitleInfo, "value", true, r.m_subtitleValue = 1);
}

void tst_StreamRecords::subtitleFields()
{
    QFETCH(SubtitleChange, change);
    QFETCH(bool, compared);
    checkFieldChange<QVESubtitleInfo>(change, compared);
}

void tst_StreamRecords::itemsOwnTheirExtradata()
{
    subltItemInfo a;
    a.setExtraData(kBytes, 5);
    subltItemInfo b;
    b.setExtraData(kBytes, 5);
    // Two items given the same bytes get separate buffers yet compare equal, so equality looks at
    // the bytes, not at the pointers.
    QVERIFY(a.m_extraData != b.m_extraData);
    QVERIFY(a == b);

    audioBgItemInfo original;
    original.setExtraData(kBytes, 5);
    const audioBgItemInfo copy(original);
    QVERIFY(copy.m_extraData != original.m_extraData);
    QCOMPARE(bytesOf(copy), bytesOf(original));
    // Writing into the original's buffer leaves the copy's bytes as they were.
    original.m_extraData[0] = 9;
    QCOMPARE(bytesOf(copy), QByteArray("\x01\x02\x03\x04\x05"));
}

void tst_StreamRecords::assigningNoExtradataClearsIt()
{
    baseIndexItemInfo withBytes;
    withBytes.setExtraData(kBytes, 4);
    const baseIndexItemInfo without;
    // Assigning an item with no bytes leaves length 0 and a null pointer, rather than keeping the
    // old four bytes.
    withBytes = without;
    QCOMPARE(withBytes.m_extraDataLength, 0u);
    QCOMPARE(withBytes.m_extraData, nullptr);
    QVERIFY(withBytes == without);

    subltItemInfo subtitle;
    subtitle.setExtraData(kBytes, 4);
    subtitle = subltItemInfo();
    QCOMPARE(subtitle.m_extraData, nullptr);
}

void tst_StreamRecords::listsAreCopiedByValue()
{
    QVEAudioInfo original;
    AudioItemInfo track;
    track.setExtraData(kBytes, 5);
    original.m_audioItems.append(track);
    QVEAudioInfo copy(original);
    // Writing through the copy's track reaches only the copy, so the two records never shared the
    // track's buffer and now differ by that byte.
    copy.m_audioItems[0].m_extraData[0] = 42;
    QCOMPARE(original.m_audioItems[0].m_extraData[0], kBytes[0]);
    QVERIFY(copy != original);
}

void tst_StreamRecords::resetBgPlayObjectLeavesSharedCopies()
{
    int layerA = 0, layerB = 0;
    QVEAudioInfo a, b;
    a.m_bgItems.append(bgItem("x.mp3"));
    b.m_bgItems.append(bgItem("x.mp3"));
    a.m_bgItems[0].m_playObject = &layerA;
    b.m_bgItems[0].m_playObject = &layerB;
    // The two records differ only in m_playObject, so that pointer takes part in equality.
    QVERIFY(a != b);

    const QVEAudioInfo shared(a);
    // resetBgPlayObject clears the layer pointers in a and b, which makes them equal. shared was
    // copied from a before the reset and still points at layerA.
    a.resetBgPlayObject();
    b.resetBgPlayObject();
    QVERIFY(a == b);
    QCOMPARE(shared.m_bgItems[0].m_playObject, static_cast<void*>(&layerA));
}

void tst_StreamRecords::speedZeroCountsAsNormal_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("effective");
    QTest::newRow("default") << 100 << 100;
    QTest::newRow("double") << 200 << 200;
    QTest::newRow("zero") << 0 << 100;
    QTest::newRow("negative") << -50 << 100;
}

void tst_StreamRecords::speedZeroCountsAsNormal()
{
    QFETCH(int, stored);
    QFETCH(int, effective);
    QVESpeedInfo speed;
    QCOMPARE(speed.m_speed, 100);
    speed.m_speed = stored;
    // Stored 0 and stored -50 both give an effective speed of 100, but m_speed keeps 0 or -50.
    // Equality uses the stored value, so a zero speed does not equal a default record even though
    // both play at 100.
    QCOMPARE(speed.effectiveSpeed(), effective);
    QCOMPARE(speed.m_speed, stored);
    QVESpeedInfo other;
    other.m_speed = stored;
    QCOMPARE(speed == QVESpeedInfo(), stored == 100);
    QVERIFY(speed == other);
}

QTEST_APPLESS_MAIN(tst_StreamRecords)
#include "tst_StreamRecords.moc"
