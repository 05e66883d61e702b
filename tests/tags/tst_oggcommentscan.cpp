#include "EncodedAudio.h"
#include "TagTestUtil.h"

#include "tags/IAudioTagFile.h"

#include <QtTest>

using namespace tagtest;

namespace {

// Tags an Ogg Vorbis file with mutagen: title, artist and a cover of the given bytes; with
// "interleave", a page of another logical stream goes behind each of the first pages of
// the Vorbis stream, so that the comment header's pages are not next to each other.
const char* const kTagAndInterleave = R"(
import sys, base64
from mutagen.oggvorbis import OggVorbis
from mutagen.ogg import OggPage
from mutagen.flac import Picture
path, title, cover, interleave = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4] == '1'
f = OggVorbis(path)
f['TITLE'] = title
f['ARTIST'] = 'Second comment'
if cover:
    pic = Picture(); pic.type = 3; pic.mime = 'image/jpeg'; pic.data = open(cover, 'rb').read()
    f['METADATA_BLOCK_PICTURE'] = base64.b64encode(pic.write()).decode()
f.save()
if interleave:
    with open(path, 'rb') as h:
        pages = []
        while True:
            try: pages.append(OggPage(h))
            except EOFError: break
    out = []
    for n, page in enumerate(pages):
        out.append(page)
        if 1 <= n <= 6:
            other = OggPage(); other.serial = 0x5A5A; other.sequence = n; other.position = 0
            other.packets = [bytes([0x41 + n]) * 700]
            out.append(other)
    with open(path, 'wb') as h:
        h.write(b''.join(p.write() for p in out))
)";

} // namespace

class TestOggCommentScan : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsTheCommentHeaderFromItsOwnPages_data();
    void readsTheCommentHeaderFromItsOwnPages();

private:
    EncodedAudio m_files;
};

void TestOggCommentScan::initTestCase()
{
    QVERIFY(m_files.prepare());
}

void TestOggCommentScan::readsTheCommentHeaderFromItsOwnPages_data()
{
    QTest::addColumn<int>("coverBytes"); // 0: no cover
    QTest::addColumn<bool>("interleave");
    QTest::newRow("one page") << 0 << false;
    QTest::newRow("several pages") << 150000 << false;
    QTest::newRow("one page, other streams around") << 0 << true;
    QTest::newRow("several pages, other streams between") << 150000 << true;
}

void TestOggCommentScan::readsTheCommentHeaderFromItsOwnPages()
{
    QFETCH(int, coverBytes);
    QFETCH(bool, interleave);
    const QString path = m_files.copy("scan.ogg");
    QVERIFY(!path.isEmpty());
    QByteArray cover;
    QString coverPath;
    if (coverBytes) {
        cover = jpegImage(64, 48) + pattern(coverBytes); // bytes behind the image: a cover of many pages
        coverPath = m_files.path("cover-pages.jpg");
        QVERIFY(writeFile(coverPath, cover));
    }
    const QString title = QString::fromUtf8("Caf\xc3\xa9 \xe6\xad\x8c\xe6\x9b\xb2");
    QVERIFY(!python(kTagAndInterleave, {path, title, coverPath, interleave ? "1" : "0"}).isNull());

    ScopedTagFile file;
    QCOMPARE(openPath(file.file, path), 0);
    const QMap<int, QString> read = firstById(file.file);
    QCOMPARE(read.value(TagFieldTitle), title);
    QCOMPARE(read.value(TagFieldArtist), QString("Second comment"));
    QCOMPARE(read.value(TagFieldPicture), coverBytes ? "md5:" + md5Hex(cover) : QString());
    QCOMPARE(file->Count(), coverBytes ? 3 : 2);
}

QTEST_GUILESS_MAIN(TestOggCommentScan)
#include "tst_oggcommentscan.moc"
