/*
 * Tests the history record type QHistoryChunk and its DisplayFormat helpers. Data-driven rows turn
 * stored numbers into display text. Other rows set values by key and read them back with their
 * stored types, and check the keys that are computed from other keys. Further slots read a record
 * from an XML element, write one back in a fixed key order, and copy records between each other.
 * Each slot builds its own records, and the only shared state is the translator that
 * translatedCategory installs and removes. The last slot sends a freshly allocated HistoryInfo
 * across threads through a queued signal.
 */
#include "foundation/xml/QXMLElement.h"
#include "history/DisplayFormat.h"
#include "history/HistoryInfo.h"
#include "history/QHistoryChunk.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// Names the children of an element in order, as "name=value".
QStringList childrenOf(const QXMLElement* element)
{
    QStringList out;
    // Each child's value is read in its text form, so numbers and booleans appear as the record
    // writes them, e.g. "IsNewFile=1".
    for (int i = 0; i < element->GetChildCount(); ++i)
        out << element->GetChildAt(i)->GetName() + QLatin1Char('=') + element->GetChildAt(i)->GetValue().Value();
    return out;
}

// Answers one source text of the QObject context, as the program's translator would.
class OneWordTranslator : public QTranslator
{
public:
    // Only the exact pair of context "QObject" and source "Browser" is answered; the empty QString
    // returned for anything else lets every other text pass through untranslated.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArray(context) == "QObject" && QByteArray(source) == "Browser")
            return QStringLiteral("Navigateur");
        return QString();
    }
    // Reports that the translator has content, although no translation file is loaded into it.
    bool isEmpty() const override { return false; }
};

} // namespace

// QtTest runs each private slot as one test; a slot ending in _data fills the table that the slot
// of the same name reads row by row through QFETCH or QTEST.
class tst_QHistoryChunk : public QObject
{
    Q_OBJECT

private slots:
    void formatters_data();
    void formatters();
    void storedValues_data();
    void storedValues();
    void derivedKeys_data();
    void derivedKeys();
    void keysAreTrimmedAndExact();
    void displayTexts_data();
    void displayTexts();
    void translatedCategory();
    void readsElement();
    void writesElementInFileOrder();
    void freshRecordWritesNumbersOnly();
    void incompleteMarkKeptWhenSet();
    void copyTakesValuesNotRowState();
    void savedRecordTravelsQueued();
};

// One row per (formatter, value, kind) with the text the program shows.
void tst_QHistoryChunk::formatters_data()
{
    // Kind is kept as a plain int and converted to HistoryDisplay in formatters(), so the rows
    // list the numeric values the enum takes.
    QTest::addColumn<QString>("formatter");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");

    // Kind 10 picks the unit from the size in steps of 1000: 1536 / 1000 = 1.536, which is rounded
    // to two places as 1.54 KB, while 2000000 gives exactly 2 and loses its point.
    QTest::newRow("size 999 auto") << "size" << "999" << 10 << "999 B";
    QTest::newRow("size 1536 auto") << "size" << "1536" << 10 << "1.54 KB";
    QTest::newRow("size 2e6 auto") << "size" << "2000000" << 10 << "2 MB";
    QTest::newRow("size 2.5e9 auto") << "size" << "2500000000" << 10 << "2.5 GB";
    QTest::newRow("size 1e12 auto") << "size" << "1000000000000" << 10 << "1 TB";
    QTest::newRow("size 0 auto") << "size" << "0" << 10 << "0 B";
    QTest::newRow("size 0 KB") << "size" << "0" << 12 << "0 KB";
    // Kinds that are not size kinds, 0 here and 4 in the last size row, fall back to KB.
    QTest::newRow("size 1500 plain is KB") << "size" << "1500" << 0 << "1.5 KB";
    QTest::newRow("size 1050 KB keeps 1.05") << "size" << "1050" << 12 << "1.05 KB";
    // Trailing zeros are dropped: 10000 / 1000 = 10.00 is shown as 10, while 1050 keeps 1.05.
    QTest::newRow("size 10000 KB drops point") << "size" << "10000" << 12 << "10 KB";
    QTest::newRow("size bytes") << "size" << "1500" << 11 << "1500 B";
    QTest::newRow("size MB") << "size" << "7250000" << 13 << "7.25 MB";
    // A fixed unit never switches: 1000000 / 1e9 = 0.001, which rounds to 0 at two places and so
    // gives 0 GB.
    QTest::newRow("size GB") << "size" << "1000000" << 14 << "0 GB";
    QTest::newRow("size TB") << "size" << "30000000000000" << 15 << "30 TB";
    QTest::newRow("size time kind is KB") << "size" << "2000" << 4 << "2 KB";

    // Time values are microseconds: 3723004000 µs is 3723.004 s, that is 1 h 2 min 3 s 4 ms, and
    // the three time kinds cut this at minutes, seconds or milliseconds.
    QTest::newRow("time h:m") << "time" << "3723004000" << 3 << "01:02";
    QTest::newRow("time h:m:s") << "time" << "3723004000" << 4 << "01:02:03";
    QTest::newRow("time h:m:s.ms") << "time" << "3723004000" << 5 << "01:02:03.004";
    // Any kind that is not a time kind returns the raw number unchanged.
    QTest::newRow("time other kind") << "time" << "3723004000" << 0 << "3723004000";
    // Hours are not wrapped at 24: 360000000000 µs is 360000 s, which is 100 hours.
    QTest::newRow("time 100 hours") << "time" << "360000000000" << 4 << "100:00:00";
    QTest::newRow("time zero") << "time" << "0" << 4 << "00:00:00";
    // Seconds round to the nearest: 7.499999 s shows 7, 7.98 s shows 8, and 3599.6 s becomes 3600
    // s and carries into the hour. With milliseconds, 7.999999 s is cut to 7.999 and not rounded.
    QTest::newRow("time h:m:s rounds down") << "time" << "7499999" << 4 << "00:00:07";
    QTest::newRow("time h:m:s rounds up") << "time" << "7980000" << 4 << "00:00:08";
    QTest::newRow("time h:m:s carries") << "time" << "3599600000" << 4 << "01:00:00";
    QTest::newRow("time h:m:s.ms keeps") << "time" << "7999999" << 5 << "00:00:07.999";

    // Dates are whole seconds since the Unix epoch, and the expected texts are the UTC moments for
    // every kind. The value 4294967296 checks that numbers past 32 bits are not truncated.
    QTest::newRow("date epoch") << "date" << "0" << 0 << "1970-01-01 00:00:00";
    QTest::newRow("date 2023") << "date" << "1700000000" << 4 << "2023-11-14 22:13:20";
    QTest::newRow("date past 32 bits") << "date" << "4294967296" << 0 << "2106-02-07 06:28:16";

    // Bit rates step by 1000 as sizes do: 128000 bps is 128 kbps and 1411200 in kbps is 1411.2,
    // while values under 1000 stay in bps.
    QTest::newRow("bit auto kbps") << "bit" << "128000" << 16 << "128 kbps";
    QTest::newRow("bit auto bps") << "bit" << "999" << 16 << "999 bps";
    QTest::newRow("bit bps") << "bit" << "128000" << 17 << "128000 bps";
    QTest::newRow("bit kbps") << "bit" << "1411200" << 18 << "1411.2 kbps";
    QTest::newRow("bit other kind") << "bit" << "128000" << 0 << "128000";

    // Frequencies follow the same steps: 44100 / 1000 = 44.1 KHz and 2400000000 / 1e9 = 2.4 GHz.
    QTest::newRow("freq auto KHz") << "frequency" << "44100" << 19 << "44.1 KHz";
    QTest::newRow("freq auto Hz") << "frequency" << "999" << 19 << "999 Hz";
    QTest::newRow("freq auto MHz") << "frequency" << "3000000" << 19 << "3 MHz";
    QTest::newRow("freq auto GHz") << "frequency" << "2400000000" << 19 << "2.4 GHz";
    QTest::newRow("freq Hz") << "frequency" << "48000" << 20 << "48000 Hz";
    QTest::newRow("freq KHz") << "frequency" << "48000" << 21 << "48 KHz";
    QTest::newRow("freq MHz") << "frequency" << "5000000" << 22 << "5 MHz";
    QTest::newRow("freq GHz") << "frequency" << "1000000000" << 23 << "1 GHz";
    QTest::newRow("freq other kind") << "frequency" << "44100" << 4 << "44100";

    // Kind 26 names one and two channels in words and writes 6 and 8 as their 5.1 and 7.1 layouts;
    // a negative count shows as 0.
    QTest::newRow("channels mono") << "channels" << "1" << 26 << "Mono";
    QTest::newRow("channels stereo") << "channels" << "2" << 26 << "Stereo";
    QTest::newRow("channels three") << "channels" << "3" << 26 << "3 Sound Channel";
    QTest::newRow("channels six words") << "channels" << "6" << 26 << "5.1 Sound Channel";
    QTest::newRow("channels eight words") << "channels" << "8" << 26 << "7.1 Sound Channel";
    QTest::newRow("channels negative") << "channels" << "-1" << 26 << "0";
    QTest::newRow("channels zero number") << "channels" << "0" << 24 << "0";
    // Kind 25 gives only the layout number and falls back to the count itself, as the row with 2
    // shows.
    QTest::newRow("channels six layout") << "channels" << "6" << 25 << "5.1";
    QTest::newRow("channels eight layout") << "channels" << "8" << 25 << "7.1";
    QTest::newRow("channels two layout") << "channels" << "2" << 25 << "2";
    QTest::newRow("channels six number") << "channels" << "6" << 24 << "6";
    QTest::newRow("channels six other kind") << "channels" << "6" << 0 << "6";

    // Kind 7 keeps the name with its suffix. Kind 9 drops only the last suffix, so a dot inside
    // the name stays. Kind 8 also drops the suffix but keeps the folder.
    QTest::newRow("path file name") << "path" << "/a/song.mp3" << 7 << "song.mp3";
    QTest::newRow("path file name two dots") << "path" << "/a/Mr. Brightside.mp3" << 7 << "Mr. Brightside.mp3";
    QTest::newRow("path file name no suffix") << "path" << "/a/readme" << 7 << "readme";
    QTest::newRow("path base name") << "path" << "/a/song.mp3" << 9 << "song";
    QTest::newRow("path base name two dots") << "path" << "/a/Mr. Brightside.mp3" << 9 << "Mr. Brightside";
    QTest::newRow("path without suffix") << "path" << "/a/song.mp3" << 8 << "/a/song";
    QTest::newRow("path without suffix two dots") << "path" << "/a/v1.2 mix.mp3" << 8 << "/a/v1.2 mix";
    QTest::newRow("path plain") << "path" << "/a/song.mp3" << 0 << "/a/song.mp3";
    // Even the plain kind turns backslashes into forward slashes.
    QTest::newRow("path backslashes") << "path" << "C:\\a\\b.mp3" << 0 << "C:/a/b.mp3";
}

// Dispatches on the row's formatter name, and any name not matched falls to the path formatter,
// the only one that takes the value as text. Values are parsed with toULongLong, except channels,
// which is parsed as a signed int so that "-1" reaches the formatter.
void tst_QHistoryChunk::formatters()
{
    QFETCH(QString, formatter);
    QFETCH(QString, value);
    QFETCH(int, kind);
    QFETCH(QString, expected);
    const auto k = HistoryDisplay(kind);
    QString text;
    if (formatter == "size")
        text = DisplayFormat::sizeFormat(value.toULongLong(), k);
    else if (formatter == "time")
        text = DisplayFormat::timeFormat(value.toULongLong(), k);
    else if (formatter == "date")
        text = DisplayFormat::dateTimeFormat(value.toULongLong(), k);
    else if (formatter == "bit")
        text = DisplayFormat::bitFormat(value.toULongLong(), k);
    else if (formatter == "frequency")
        text = DisplayFormat::frequencyFormat(value.toULongLong(), k);
    else if (formatter == "channels")
        text = DisplayFormat::channelsFormat(value.toInt(), k);
    else
        text = DisplayFormat::filePathFormat(value, k);
    QCOMPARE(text, expected);
}

// Each row stores a string under a key and expects the record to convert it to that key's own
// type. The read column is the value's text after conversion.
void tst_QHistoryChunk::storedValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("read");

    // Shorthands for the QNodeValue type codes that storedValues() compares against.
    const int u = QNodeValue::UIntType, i = QNodeValue::IntType, b = QNodeValue::BoolType, s = QNodeValue::StringType;
    // SetValue keeps a path as given; backslashes are replaced only when an element is read or
    // written.
    QTest::newRow("FilePath keeps backslashes") << "FilePath" << "C:\\x.mp3" << s << "C:\\x.mp3";
    // The largest unsigned 64-bit value survives, so unsigned keys hold the full 64 bits.
    QTest::newRow("FileSize") << "FileSize" << "18446744073709551615" << u << "18446744073709551615";
    // Unsigned keys store 0 for a string with trailing text, while the signed Width below keeps
    // the leading digits of "1920px".
    QTest::newRow("FileSize not a number") << "FileSize" << "12abc" << u << "0";
    QTest::newRow("Duration") << "Duration" << "3723004000" << u << "3723004000";
    QTest::newRow("CreateTime") << "CreateTime" << "1700000000123456" << u << "1700000000123456";
    QTest::newRow("PlayPosition") << "PlayPosition" << "5" << u << "5";
    QTest::newRow("Width text") << "Width" << "abc" << i << "0";
    QTest::newRow("Width leading digits") << "Width" << "1920px" << i << "1920";
    QTest::newRow("Height signed") << "Height" << "-4" << i << "-4";
    QTest::newRow("BitRate") << "BitRate" << "128000" << u << "128000";
    QTest::newRow("SampleRate") << "SampleRate" << "44100" << u << "44100";
    QTest::newRow("Channels") << "Channels" << "2" << i << "2";
    // A boolean key reads false for "false" in any case, for "0" and for the empty string; every
    // other text, even "no", reads as true.
    QTest::newRow("IsNewFile false") << "IsNewFile" << "false" << b << "0";
    QTest::newRow("IsNewFile FALSE") << "IsNewFile" << "FALSE" << b << "0";
    QTest::newRow("IsNewFile 0") << "IsNewFile" << "0" << b << "0";
    QTest::newRow("IsNewFile empty") << "IsNewFile" << "" << b << "0";
    QTest::newRow("IsNewFile other") << "IsNewFile" << "no" << b << "1";
    // Text keys are stored unchanged, including non-ASCII letters.
    QTest::newRow("Artist") << "Artist" << "Ärzte" << s << "Ärzte";
    QTest::newRow("Title") << "Title" << "t" << s << "t";
    QTest::newRow("Album") << "Album" << "a" << s << "a";
    QTest::newRow("CoverPath") << "CoverPath" << "/c.png" << s << "/c.png";
    QTest::newRow("Category") << "Category" << "Browser" << s << "Browser";
    QTest::newRow("MediaType") << "MediaType" << "Audio" << s << "Audio";
    QTest::newRow("FormatType") << "FormatType" << "mp3" << s << "mp3";
    QTest::newRow("Data") << "Data" << "/icon.png" << s << "/icon.png";
}

void tst_QHistoryChunk::storedValues()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(int, type);
    QFETCH(QString, read);
    QHistoryChunk record;
    record.SetValue(key, QNodeValue(stored));
    const QNodeValue value = record.Value(key);
    QCOMPARE(int(value.Type()), type);
    QCOMPARE(value.Value(), read);
}

// Resolution is computed on read from Width and Height, and AudioQuality from SampleRate and
// Channels. A pair is joined with "x" only when both of its parts are above zero; otherwise the
// text is empty.
void tst_QHistoryChunk::derivedKeys_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<quint64>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<QString>("quality");

    QTest::newRow("all set") << 1920 << 1080 << quint64(44100) << 2 << "1920x1080" << "44100x2";
    QTest::newRow("width 0") << 0 << 1080 << quint64(44100) << 2 << "" << "44100x2";
    QTest::newRow("height negative") << 640 << -1 << quint64(44100) << 2 << "" << "44100x2";
    QTest::newRow("rate 0") << 640 << 480 << quint64(0) << 2 << "640x480" << "";
    QTest::newRow("channels 0") << 640 << 480 << quint64(48000) << 0 << "640x480" << "";
}

void tst_QHistoryChunk::derivedKeys()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(quint64, rate);
    QFETCH(int, channels);
    QHistoryChunk record;
    record.SetValue("Width", QNodeValue(width));
    record.SetValue("Height", QNodeValue(height));
    // The cast to unsigned long long picks QNodeValue's unsigned constructor, as 7ULL does in
    // keysAreTrimmedAndExact.
    record.SetValue("SampleRate", QNodeValue(static_cast<unsigned long long>(rate)));
    record.SetValue("Channels", QNodeValue(channels));
    QTEST(record.Value("Resolution").Value(), "resolution");
    QTEST(record.Value("AudioQuality").Value(), "quality");
    // A derived value is typed as a string, even when its text is empty.
    QCOMPARE(int(record.Value("Resolution").Type()), int(QNodeValue::StringType));

    // Derived keys cannot be stored.
    record.SetValue("Resolution", QNodeValue("5x5"));
    record.SetValue("AudioQuality", QNodeValue("5x5"));
    // The reads still come from the stored parts, so the "5x5" writes above were dropped.
    QTEST(record.Value("Resolution").Value(), "resolution");
    QTEST(record.Value("AudioQuality").Value(), "quality");
}

// Keys lose surrounding whitespace both when set and when read, but their case must match exactly.
void tst_QHistoryChunk::keysAreTrimmedAndExact()
{
    QHistoryChunk record;
    record.SetValue("  Duration\t", QNodeValue(7ULL));
    QCOMPARE(record.Value(" Duration ").Value(), QString("7"));
    // The two-argument Value returns display text as a QString, not a QNodeValue.
    QCOMPARE(record.Value("Duration", HD_Plain), QString("7"));

    // A key in the wrong case is unknown: reading it yields an empty string-typed value, not the
    // Duration number.
    const QNodeValue other = record.Value("duration");
    QCOMPARE(int(other.Type()), int(QNodeValue::StringType));
    QVERIFY(other.Value().isEmpty());

    // Setting an unknown key, including a known key in the wrong case, stores nothing and leaves
    // Duration at 7.
    record.SetValue("Unknown", QNodeValue("x"));
    record.SetValue("duration", QNodeValue(9ULL));
    QCOMPARE(record.Value("Duration").Value(), QString("7"));
    QVERIFY(record.Value("Unknown", HD_Plain).isEmpty());
}

// Rows pass through Value(key, kind), so each key applies its own formatter; keys without a
// formatter return their stored text whatever the kind.
void tst_QHistoryChunk::displayTexts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");

    QTest::newRow("FilePath name") << "FilePath" << "/m/a.b.mp3" << 7 << "a.b.mp3";
    QTest::newRow("CoverPath base") << "CoverPath" << "/c/x.png" << 9 << "x";
    QTest::newRow("FileSize auto") << "FileSize" << "1536" << 10 << "1.54 KB";
    QTest::newRow("Duration hms") << "Duration" << "3723004000" << 4 << "01:02:03";
    QTest::newRow("PlayPosition hm") << "PlayPosition" << "3723004000" << 3 << "01:02";
    // Stored in microseconds: shown as the moment itself, not 50,000 years later.
    QTest::newRow("CreateTime microseconds") << "CreateTime" << "1700000000123456" << 0 << "2023-11-14 22:13:20";
    QTest::newRow("BitRate auto") << "BitRate" << "128000" << 16 << "128 kbps";
    QTest::newRow("SampleRate auto") << "SampleRate" << "44100" << 19 << "44.1 KHz";
    QTest::newRow("Channels words") << "Channels" << "6" << 26 << "5.1 Sound Channel";
    // FormatType is upper-cased for every kind, here even for the channels kind 26.
    QTest::newRow("FormatType upper any kind") << "FormatType" << "mp3" << 26 << "MP3";
    QTest::newRow("Category plain kind") << "Category" << "Browser" << 0 << "Browser";
    // Width has no formatter, so the size kind 10 leaves 640 unchanged.
    QTest::newRow("Width plain") << "Width" << "640" << 10 << "640";
    // IsNewFile shows its boolean as 1.
    QTest::newRow("IsNewFile plain") << "IsNewFile" << "true" << 1 << "1";
    QTest::newRow("Title plain") << "Title" << "Song" << 7 << "Song";
}

void tst_QHistoryChunk::displayTexts()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(int, kind);
    QHistoryChunk record;
    record.SetValue(key, QNodeValue(stored));
    // QTEST compares against the "expected" column directly, without a QFETCH.
    QTEST(record.Value(key, HistoryDisplay(kind)), "expected");
}

// HD_Translate sends Category through the QObject translation context, so the installed translator
// turns Browser into Navigateur. HD_Plain leaves it untranslated, and the MediaType key is not
// translated at all.
void tst_QHistoryChunk::translatedCategory()
{
    OneWordTranslator translator;
    // The translator is installed application-wide, so it is removed again at the end of the slot.
    QCoreApplication::installTranslator(&translator);
    QHistoryChunk record;
    record.SetValue("Category", QNodeValue("Browser"));
    record.SetValue("MediaType", QNodeValue("Audio"));
    QCOMPARE(record.Value("Category", HD_Translate), QString("Navigateur"));
    QCOMPARE(record.Value("Category", HD_Plain), QString("Browser"));
    QCOMPARE(record.Value("MediaType", HD_Translate), QString("Audio"));
    QCoreApplication::removeTranslator(&translator);
}

void tst_QHistoryChunk::readsElement()
{
    // The attributes are C escapes: FilePath holds C:\a\b.mp3, and CoverPath begins with two
    // backslashes. Foo is not a record key.
    std::unique_ptr<QXMLElement> element(QXMLElement::CreateElementByBuffer(
        "<HISTORY_ITEM FilePath=\"C:\\a\\b.mp3\" Duration=\"12\" Width=\"x\" Resolution=\"9x9\" Foo=\"bar\" "
        "CoverPath=\"\\\\srv\\c.png\" IsNewFile=\"1\" Title=\"T\" />"));
    QVERIFY(element);
    // A key given twice takes the later value; names match untrimmed.
    element->AddChild("Duration", QNodeValue("34"));
    element->AddChild(" Title", QNodeValue("ignored"));

    QHistoryChunk record(element.get());
    // Reading an element turns backslashes into forward slashes and collapses CoverPath's doubled
    // leading pair into one, unlike SetValue in storedValues.
    QCOMPARE(record.Value("FilePath").Value(), QString("C:/a/b.mp3"));
    QCOMPARE(record.Value("CoverPath").Value(), QString("/srv/c.png"));
    QCOMPARE(record.Value("Duration").toQUInt64(), quint64(34));
    // Width "x" is not a number and reads as 0.
    QCOMPARE(record.Value("Width").toInt(), 0);
    QCOMPARE(record.Value("IsNewFile").toBool(), true);
    QCOMPARE(record.Value("Title").Value(), QString("T"));
    // Resolution is derived, so the element's 9x9 is dropped; with Width 0 the derived text is
    // empty.
    QCOMPARE(record.Value("Resolution").Value(), QString());

    // An element without children changes nothing.
    std::unique_ptr<QXMLElement> empty(QXMLElement::CreateElementByName("HISTORY_ITEM"));
    record.InitItem(empty.get());
    QCOMPARE(record.Value("Title").Value(), QString("T"));
    // A null element followed by InitItem with no argument leaves every key at its default: empty
    // text, 0 and false.
    record.InitItem(nullptr);
    record.InitItem();
    QCOMPARE(record.Value("Title").Value(), QString());
    QCOMPARE(record.Value("Duration").toQUInt64(), quint64(0));
    QCOMPARE(record.Value("IsNewFile").toBool(), false);
}

void tst_QHistoryChunk::writesElementInFileOrder()
{
    // The order in which the record writes its keys. Value i+1 is stored under keys.at(i), so each
    // written value shows its position.
    const QStringList keys = {"FilePath", "FileSize", "Duration", "CreateTime", "PlayPosition", "Width", "Height",
                              "BitRate", "SampleRate", "Channels", "Artist", "Title", "Album", "CoverPath",
                              "IsNewFile", "Data", "Category", "MediaType", "FormatType"};
    QHistoryChunk record;
    // Stored in reverse order, so the written order comes from the record, not the calls.
    for (int i = keys.size() - 1; i >= 0; --i)
        record.SetValue(keys.at(i), QNodeValue(QString::number(i + 1)));
    // The two path keys are overwritten with backslashed forms, to check that writing converts
    // them.
    record.SetValue("FilePath", QNodeValue("C:\\music\\a.mp3"));
    // The C string holds D: followed by two backslashes, which collapse to one forward slash.
    record.SetValue("CoverPath", QNodeValue("D:\\\\c.png"));

    std::unique_ptr<QXMLElement> element(record.ToHistoryNode());
    QVERIFY(element);
    QCOMPARE(element->GetName(), QString("HISTORY_ITEM"));
    QStringList expected;
    for (int i = 0; i < keys.size(); ++i)
        expected << keys.at(i) + '=' + QString::number(i + 1);
    expected[0] = "FilePath=C:/music/a.mp3";
    expected[13] = "CoverPath=D:/c.png";
    // IsNewFile was set to "15", which is true as a boolean and is written as 1.
    expected[14] = "IsNewFile=1";
    // The comparison is exact, so no Resolution, AudioQuality or Incomplete child is written:
    // derived keys are left out, and Incomplete is written only when set.
    QCOMPARE(childrenOf(element.get()), expected);
    // The record keeps the normalised paths.
    QCOMPARE(record.Value("FilePath").Value(), QString("C:/music/a.mp3"));
    QCOMPARE(record.Value("CoverPath").Value(), QString("D:/c.png"));
}

// Empty text keys are left out, while every numeric and boolean key is written, as 0 when unset,
// in the same order as above.
void tst_QHistoryChunk::freshRecordWritesNumbersOnly()
{
    QHistoryChunk record;
    std::unique_ptr<QXMLElement> element(record.ToHistoryNode());
    QCOMPARE(childrenOf(element.get()),
             QStringList({"FileSize=0", "Duration=0", "CreateTime=0", "PlayPosition=0", "Width=0", "Height=0",
                          "BitRate=0", "SampleRate=0", "Channels=0", "IsNewFile=0"}));
}

// Incomplete is absent from a record that never set it. When set, it is written as the last child
// and survives both reading back and assignment.
void tst_QHistoryChunk::incompleteMarkKeptWhenSet()
{
    QHistoryChunk whole;
    whole.SetValue("FilePath", QNodeValue("/music/whole.mp3"));
    std::unique_ptr<QXMLElement> wholeElement(whole.ToHistoryNode());
    // filter keeps any child text that contains "Incomplete", so an empty result means no such
    // child.
    QVERIFY(childrenOf(wholeElement.get()).filter("Incomplete").isEmpty());

    QHistoryChunk lossy;
    lossy.SetValue("FilePath", QNodeValue("/music/lossy.mp3"));
    lossy.SetValue("Incomplete", QNodeValue(true));
    std::unique_ptr<QXMLElement> element(lossy.ToHistoryNode());
    QCOMPARE(childrenOf(element.get()).last(), QString("Incomplete=1"));
    const QHistoryChunk read(element.get());
    QCOMPARE(read.Value("Incomplete").toBool(), true);
    QHistoryChunk copy;
    copy = read;
    QCOMPARE(copy.Value("Incomplete").toBool(), true);
}

// The two ways of copying differ. Constructing from a pointer gives a new record with the values
// but default play and filter state. Assignment replaces the values but leaves the target's own
// play and filter state as it was.
void tst_QHistoryChunk::copyTakesValuesNotRowState()
{
    QHistoryChunk source;
    source.SetValue("Title", QNodeValue("Song"));
    source.SetValue("Duration", QNodeValue(5ULL));
    source.SetValue("IsNewFile", QNodeValue(true));
    source.SetValue("Data", QNodeValue("/icons/app.png"));
    source.SetIsPlay(true);
    source.SetFileterValue("k", true);

    QHistoryChunk copy(&source);
    QCOMPARE(copy.Value("Title").Value(), QString("Song"));
    QCOMPARE(copy.Value("Duration").toQUInt64(), quint64(5));
    QCOMPARE(copy.Value("IsNewFile").toBool(), true);
    QCOMPARE(copy.Value("Data").Value(), QString("/icons/app.png"));
    QCOMPARE(copy.IsPlay(), false);
    QCOMPARE(copy.GetFilterValue("k"), false);

    QHistoryChunk target;
    target.SetIsPlay(true);
    target.SetFileterValue("x", true);
    // The target takes Title from source but not source's filter key k, and it keeps its own key x
    // and playing flag.
    target = source;
    QCOMPARE(target.Value("Title").Value(), QString("Song"));
    QCOMPARE(target.IsPlay(), true);
    QCOMPARE(target.GetFilterValue("x"), true);
    QCOMPARE(target.GetFilterValue("k"), false);

    // The cast selects the pointer constructor; a null source yields an empty record.
    QHistoryChunk fromNull(static_cast<QHistoryChunk*>(nullptr));
    QVERIFY(fromNull.Value("Title").Value().isEmpty());
}

// The receiver side of an export: the record arrives through a queued connection.
class HistoryInfoSink : public QObject
{
    Q_OBJECT
public:
    QString title;
    quint64 duration = 0;
public slots:
    // Runs in the sink's thread when the queued call arrives. It takes ownership of info and
    // deletes it, since the sender allocates a new one for each emit.
    void addNewHistoryInfo(Sonavex::HistoryInfo* info)
    {
        title = info->title;
        duration = info->duration;
        delete info;
    }
};

class HistoryInfoSource : public QObject
{
    Q_OBJECT
signals:
    void emitHistoryInfo(Sonavex::HistoryInfo* info);
};

void tst_QHistoryChunk::savedRecordTravelsQueued()
{
    // Registration lets the queued connection carry the HistoryInfo* argument across threads.
    Sonavex::HistoryInfo::registerMetaType();
    // A default-constructed HistoryInfo has empty texts and zero numbers.
    const Sonavex::HistoryInfo empty;
    QVERIFY(empty.filePath.isEmpty() && empty.title.isEmpty() && empty.coverPath.isEmpty());
    QCOMPARE(empty.duration, quint64(0));
    QCOMPARE(empty.createTime, quint64(0));

    HistoryInfoSink sink;
    HistoryInfoSource source;
    QThread thread;
    // Only the source moves to the worker thread, so the connection crosses threads and delivery
    // goes through the main thread's event queue.
    source.moveToThread(&thread);
    QVERIFY(connect(&source, &HistoryInfoSource::emitHistoryInfo, &sink, &HistoryInfoSink::addNewHistoryInfo,
                    Qt::QueuedConnection));
    thread.start();
    // With source as its context, the lambda runs in the worker thread, where the record is
    // allocated and emitted.
    QMetaObject::invokeMethod(&source, [&source] {
        auto* info = new Sonavex::HistoryInfo;
        info->title = "from the export thread";
        info->duration = 42;
        emit source.emitHistoryInfo(info);
    });
    // QTRY_COMPARE spins the main event loop until the queued call is delivered or its timeout
    // ends.
    QTRY_COMPARE(sink.title, QString("from the export thread"));
    QCOMPARE(sink.duration, quint64(42));
    // Qt requires a QThread to be stopped and joined before it is destroyed at the end of the
    // scope.
    thread.quit();
    thread.wait();
}

QTEST_MAIN(tst_QHistoryChunk)
#include "tst_QHistoryChunk.moc"
