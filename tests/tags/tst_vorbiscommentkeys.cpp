// The keys of the Vorbis comments of Ogg Vorbis and FLAC files, each in both directions against
// mutagen: what we write under each field, and which field each key another tool writes reads
// as. One mutagen run serves the whole table.
#include "EncodedAudio.h"
#include "TagTestUtil.h"

#include "tags/IAudioTagFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace tagtest;

namespace {

// argv[1]: {"write": [[path, key, value]...], "read": [path...]}. Writes those comments, each
// file with one, then prints every read file's comments as stored: [[key, value]...] by path.
const char* const kWriteAndRead = R"(
import sys, json
from mutagen import File
job = json.loads(sys.argv[1])
for path, key, value in job['write']:
    f = File(path)
    if f.tags is None: f.add_tags()
    f.tags[key] = [value]
    f.save()
out = {}
for path in job['read']:
    f = File(path)
    out[path] = [[k, v] for k, v in (f.tags or [])]
print(json.dumps(out))
)";

const char* const kFormats[] = {"ogg", "flac"};

// The key each field is written under; none for the fields these files do not hold.
const QMap<int, QString> kWrittenKeys{{0, "TITLE"},     {1, "ARTIST"},       {2, "ALBUM"},
                                       {3, "GENRE"},     {4, "DATE"},         {5, "TRACKNUMBER"},
                                       {6, "COMMENT"},   {7, "COPYRIGHT"},    {8, "LYRICIST"},
                                       {10, QString()},  {11, QString()},     {12, QString()},
                                       {13, QString()}};

// The field each key reads as, whatever its case.
const QList<QPair<QString, int>> kReadKeys{
    {"TITLE", 0},    {"ARTIST", 1},      {"AUTHOR", 1},    {"PERFORMER", 1},    {"artist", 1},
    {"ALBUM", 2},    {"GENRE", 3},       {"DATE", 4},      {"YEAR", 4},         {"TRACKNUMBER", 5},
    {"COMMENT", 6},  {"DESCRIPTION", 6}, {"COPYRIGHT", 7}, {"LYRICIST", 8},     {"Lyricist", 8}};

QString fieldValue(int id)
{
    return QStringLiteral("field %1").arg(id);
}

QString keyValue(const QString& key)
{
    return QStringLiteral("under %1").arg(key);
}

} // namespace

class TestVorbisCommentKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writtenKeys_data();
    void writtenKeys();
    void readKeys_data();
    void readKeys();

private:
    QString readPath(const QString& format, const QString& key) const
    {
        return m_files.path(QStringLiteral("read-%1.%2").arg(key, format));
    }

    EncodedAudio m_files;
    // What mutagen read of the files we wrote, by path.
    QJsonObject m_read;
};

void TestVorbisCommentKeys::initTestCase()
{
    if (QProcess::execute("/usr/bin/python3", {"-c", "import mutagen"}) != 0)
        QSKIP("mutagen is needed");
    QVERIFY(m_files.prepare());
    QJsonArray writes;
    QJsonArray reads;
    QStringList values;
    for (int id = 0; id < 14; ++id)
        values << fieldValue(id);
    for (const char* format : kFormats) {
        const QString ours = m_files.copy(QStringLiteral("ours.%1").arg(format));
        QVERIFY(!ours.isEmpty());
        {
            ScopedTagFile file;
            QCOMPARE(openPath(file.file, ours), 0);
            QVERIFY(writeEveryField(file.file, values, m_files.coverData()));
        }
        reads << ours;
        for (const auto& key : kReadKeys) {
            const QString path = m_files.copy(QFileInfo(readPath(format, key.first)).fileName());
            QVERIFY(!path.isEmpty());
            writes << QJsonArray{path, key.first, keyValue(key.first)};
        }
    }
    m_read = jsonOf(python(kWriteAndRead, {QString::fromUtf8(QJsonDocument(QJsonObject{{"write", writes}, {"read", reads}})
                                                                .toJson(QJsonDocument::Compact))}));
    QCOMPARE(m_read.size(), 2);
}

void TestVorbisCommentKeys::writtenKeys_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("key");
    for (const char* format : kFormats)
        for (auto it = kWrittenKeys.begin(); it != kWrittenKeys.end(); ++it)
            QTest::addRow("%s, field %d", format, it.key()) << QString(format) << it.key() << it.value();
    QTest::newRow("ogg, picture") << "ogg" << 9 << "METADATA_BLOCK_PICTURE";
}

// Each field is written under its key, spelled exactly so, and under no other.
void TestVorbisCommentKeys::writtenKeys()
{
    QFETCH(QString, format);
    QFETCH(int, id);
    QFETCH(QString, key);
    const QJsonArray comments = m_read.value(m_files.path("ours." + format)).toArray();
    QVERIFY(!comments.isEmpty());
    QStringList keysOfField;
    for (const QJsonValue& comment : comments) {
        const QJsonArray pair = comment.toArray();
        const bool ofField = id == 9 ? pair.at(0).toString().compare(key, Qt::CaseInsensitive) == 0
                                     : pair.at(1).toString() == fieldValue(id);
        if (ofField)
            keysOfField << pair.at(0).toString();
    }
    QCOMPARE(keysOfField, key.isEmpty() ? QStringList() : QStringList{key});
}

void TestVorbisCommentKeys::readKeys_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("id");
    for (const char* format : kFormats)
        for (const auto& key : kReadKeys)
            QTest::addRow("%s, %s", format, qPrintable(key.first)) << QString(format) << key.first << key.second;
}

// A comment another tool wrote under the key is read as its field, and as no other.
void TestVorbisCommentKeys::readKeys()
{
    QFETCH(QString, format);
    QFETCH(QString, key);
    QFETCH(int, id);
    ScopedTagFile file;
    QCOMPARE(openPath(file.file, readPath(format, key)), 0);
    QMap<int, QString> expected{{id, keyValue(key)}};
    QCOMPARE(firstById(file.file), expected);
}

QTEST_GUILESS_MAIN(TestVorbisCommentKeys)
#include "tst_vorbiscommentkeys.moc"
