/*
 * Checks the tag library's text converter against the C library's iconv: decoding UTF-8 and GBK
 * bytes and encoding code points must accept exactly what iconv accepts and give the same result.
 * The test binary defines its own iconv_open and iconv, which count calls in shared atomics and
 * forward to the next definition found by dlsym. Later tests use those counts to show that
 * converters are opened once and reused across tag sets, and that ASCII and UTF-8 text never reach
 * iconv. A last test runs GBK round trips on six threads at once.
 */
#include "TagTestUtil.h"

#include "tags/fields/TagFieldSet.h"
#include "tags/fields/TagTextConverter.h"

#include <QtTest>

#include <dlfcn.h>
#include <iconv.h>

#include <atomic>
#include <random>
#include <thread>

using namespace tagtest;

// Every converter the library opens and every conversion it asks of iconv, counted here
// and passed on to the C library.
namespace {
std::atomic<int> g_opens{0};
std::atomic<int> g_conversions{0};
} // namespace

extern "C" iconv_t iconv_open(const char* to, const char* from)
{
    // Looked up once, on the first call; RTLD_NEXT skips this definition and finds the C
    // library's, so the wrapper does not call itself.
    static auto real = reinterpret_cast<iconv_t (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "iconv_open"));
    ++g_opens;
    return real(to, from);
}

extern "C" size_t iconv(iconv_t cd, char** in, size_t* inLeft, char** out, size_t* outLeft)
{
    static auto real = reinterpret_cast<size_t (*)(iconv_t, char**, size_t*, char**, size_t*)>(dlsym(RTLD_NEXT, "iconv"));
    // Calls with no input, which reset or flush the state, are not counted; only real conversions
    // are.
    if (in && *in)
        ++g_conversions;
    return real(cd, in, inLeft, out, outLeft);
}

namespace {

// What the C library's own converter makes of the bytes: the characters, or false
// when any input stays unconverted.
class Oracle
{
public:
    // iconv_open takes the target first, so the order is swapped relative to this constructor's
    // arguments.
    Oracle(const char* from, const char* to) : m_cd(iconv_open(to, from)) {}
    ~Oracle() { iconv_close(m_cd); }
    // iconv_open reports failure as (iconv_t)-1, as when the C library lacks the code page.
    bool valid() const { return m_cd != iconv_t(-1); }

    bool convert(const std::string& in, std::string* out)
    {
        // Resets the shift state so one string's leftovers cannot affect the next.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        // Decoding yields at most one character per input byte, four bytes in UTF-32LE, and the
        // encoders' input is four bytes per character, so in.size()*4 plus slack holds the result;
        // 3 input bytes get a 28-byte buffer.
        out->assign(in.size() * 4 + 16, '\0');
        char* src = const_cast<char*>(in.data());
        char* dst = &(*out)[0];
        size_t srcLeft = in.size(), dstLeft = out->size();
        // Success needs no error, every input byte consumed (a sequence cut at the end leaves
        // srcLeft above zero) and a final flush that succeeds.
        const bool ok = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1) && srcLeft == 0
            && iconv(m_cd, nullptr, nullptr, &dst, &dstLeft) != size_t(-1);
        // dstLeft is the unused tail, so this keeps only the bytes written.
        out->resize(out->size() - dstLeft);
        return ok;
    }

private:
    iconv_t m_cd;
};

// Each code point becomes four bytes, low byte first: 0x1F3B5 becomes B5 F3 01 00, the form the
// oracle reads and writes.
std::string utf32le(const std::vector<uint32_t>& chars)
{
    std::string out;
    for (uint32_t c : chars)
        for (int k = 0; k < 4; ++k)
            out += char(c >> (8 * k));
    return out;
}

// Byte strings of one family: every one and two byte string, three and four byte ones
// around every lead byte, and random mixtures; never a zero byte, which ends a text.
std::vector<std::string> family(const QString& name)
{
    std::vector<std::string> out;
    // 255 one-byte strings plus 255*255 two-byte strings, 65280 in all, starting at 1 to keep zero
    // out.
    if (name == "short") {
        for (int a = 1; a < 256; ++a) {
            out.push_back(std::string(1, char(a)));
            for (int b = 1; b < 256; ++b)
                out.push_back({char(a), char(b)});
        }
    } else if (name == "three") {
        // Leads 0xC0 to 0xFF, every nonzero second byte and six chosen third bytes: 64*255*6 =
        // 97920 strings.
        for (int a = 0xC0; a < 0x100; ++a)
            for (int b = 1; b < 256; ++b)
                for (int c : {0x41, 0x80, 0x9F, 0xA0, 0xBF, 0xC0})
                    out.push_back({char(a), char(b), char(c)});
    } else if (name == "four") {
        // Leads 0xE0 to 0xFF: 32*255*3*3 = 73440 strings.
        for (int a = 0xE0; a < 0x100; ++a)
            for (int b = 1; b < 256; ++b)
                for (int c : {0x80, 0xBF, 0x41})
                    for (int d : {0x80, 0xBF, 0xC3})
                        out.push_back({char(a), char(b), char(c), char(d)});
    } else {
        // Fixed seed, so every run builds the same 20000 strings of 1 to 12 bytes; any name other
        // than the three above gets this family.
        std::mt19937 random(97);
        const uint8_t pieces[] = {'a', 'Z', ' ', 0x7F, 0x80, 0xA9, 0xAE, 0xBF, 0xC2, 0xC3, 0xE4, 0xE9, 0xED,
                                  0xEF, 0xF0, 0xF4, 0xF5, 0xFE, 0x81, 0xB8, 0xE8, 0xC7, 0xFA, 0x40, 0xA0};
        for (int i = 0; i < 20000; ++i) {
            std::string s(1 + random() % 12, ' ');
            for (char& c : s)
                c = char(pieces[random() % sizeof pieces]);
            out.push_back(s);
        }
    }
    return out;
}

} // namespace

class TestTagTextConverter : public QObject
{
    Q_OBJECT

private slots:
    void decodesAsIconvDoes_data();
    void decodesAsIconvDoes();
    void encodesAsIconvDoes_data();
    void encodesAsIconvDoes();
    void convertersOpenOnceAndAsciiNeedsNone();
    void convertsOnManyThreads();
};

void TestTagTextConverter::decodesAsIconvDoes_data()
{
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QString>("family");
    // Two code pages by four families gives eight rows.
    for (const char* charset : {"UTF-8", "GBK"})
        for (const char* f : {"short", "three", "four", "mixed"})
            QTest::newRow(qPrintable(QString("%1, %2").arg(charset, f))) << QString(charset) << QString(f);
}

void TestTagTextConverter::decodesAsIconvDoes()
{
    QFETCH(QString, charset);
    QFETCH(QString, family);
    Oracle oracle(qPrintable(charset), "UTF-32LE");
    if (!oracle.valid())
        QSKIP("the C library has no converter for this code page");
    const bool utf8 = charset == "UTF-8";
    int accepted = 0;
    for (const std::string& in : ::family(family)) {
        std::string expected;
        const bool expectedOk = oracle.convert(in, &expected);
        // The marker shows that the decoder appends after existing content and, on failure, adds
        // nothing.
        std::vector<uint32_t> chars{'>'}; // what was there before stays
        // Continuation bytes behind the text: a sequence cut by its end must not take them.
        const std::string padded = in + "\x80\x80\x80";
        const auto* bytes = reinterpret_cast<const uint8_t*>(padded.data());
        // The length excludes the padding: a decoder reading past it would complete a cut sequence
        // and accept what iconv rejects.
        const bool ok = utf8 ? TagTextConverter::DecodeUtf8(bytes, int32_t(in.size()), &chars)
                             : TagTextConverter::DecodeGbk(bytes, int32_t(in.size()), &chars);
        const QByteArray shown = QByteArray::fromStdString(in).toHex(' ');
        QVERIFY2(ok == expectedOk, qPrintable(shown));
        QVERIFY2(chars.front() == '>', qPrintable(shown));
        if (ok)
            QVERIFY2(utf32le({chars.begin() + 1, chars.end()}) == expected, qPrintable(shown));
        else
            QVERIFY2(chars.size() == 1, qPrintable(shown));
        accepted += ok;
    }
    // Guards against a family that both sides reject entirely, which would pass while checking
    // nothing.
    QVERIFY(accepted > 0);
}

void TestTagTextConverter::encodesAsIconvDoes_data()
{
    QTest::addColumn<QString>("charset");
    QTest::newRow("UTF-8") << "UTF-8";
    QTest::newRow("GBK") << "GBK";
}

void TestTagTextConverter::encodesAsIconvDoes()
{
    QFETCH(QString, charset);
    Oracle oracle("UTF-32LE", qPrintable(charset));
    if (!oracle.valid())
        QSKIP("the C library has no converter for this code page");
    const bool utf8 = charset == "UTF-8";
    auto encode = [utf8](const std::vector<uint32_t>& text, size_t room, std::string* out) {
        return utf8 ? TagTextConverter::EncodeUtf8(text.data(), int32_t(text.size()), room, out)
                    : TagTextConverter::EncodeGbk(text.data(), int32_t(text.size()), room, out);
    };
    std::vector<uint32_t> characters;
    // Every code point from 1 to 0x2FFFF, then every 97th up to 0x10FFFF, so the surrogates and
    // the whole low range are tried one by one.
    for (uint32_t c = 1; c < 0x110000; c += c < 0x30000 ? 1 : 97)
        characters.push_back(c);
    // Values at and past the end of the Unicode range, which the encoder must refuse whenever
    // iconv does.
    for (uint32_t c : {0x10FFFFu, 0x110000u, 0x7FFFFFFFu, 0xFFFFFFFFu})
        characters.push_back(c);
    for (uint32_t c : characters) {
        // Placed between two ASCII letters, so a wrong neighbouring byte or a lost following
        // character shows.
        const std::vector<uint32_t> text{'a', c, 'z'};
        std::string expected, got;
        const bool expectedOk = oracle.convert(utf32le(text), &expected);
        const bool ok = encode(text, 64, &got);
        QVERIFY2(ok == expectedOk, qPrintable(QString::number(c, 16)));
        if (ok)
            QVERIFY2(got == expected, qPrintable(QString::number(c, 16)));
    }
    // The room given is all there is: a longer result is refused, not cut.
    for (size_t n = 1; n <= 5; ++n) {
        const std::vector<uint32_t> text(n, utf8 ? 0x1F3B5u : 0x6B4Cu);
        std::string expected, got;
        QVERIFY(oracle.convert(utf32le(text), &expected));
        // In UTF-8 the character takes four bytes, so the result is 4n bytes against room 3n+3:
        // n=1 gives 4 in 6 (accepted), n=3 gives 12 in 12 (accepted), n=4 gives 16 in 15
        // (refused).
        const size_t room = utf8 ? n * 3 + 3 : n * 2 + 2;
        QCOMPARE(encode(text, room, &got), expected.size() <= room);
        QCOMPARE(encode(text, expected.size(), &got), true);
        QCOMPARE(got, expected);
        // One byte short must fail rather than return a shortened string.
        QCOMPARE(encode(text, expected.size() - 1, &got), false);
    }
}

void TestTagTextConverter::convertersOpenOnceAndAsciiNeedsNone()
{
    const QByteArray gbk("\xb8\xe8\xc7\xfa"); // two Chinese characters
    const QString cjk = QString::fromUtf8("\xe6\xad\x8c\xe6\x9b\xb2");
    {
        // Opens whatever converters GBK decoding and encoding need before the count is taken.
        TagFieldSet first(20);
        QCOMPARE(first.AddText(0, TagFieldTitle, TagFieldSet::Legacy8Bit, gbk.constData(), gbk.size()), 0);
        std::string out;
        QVERIFY(TagFieldSet::EncodeText(text32(cjk).data(), 1, &out));
    }
    // Many files later, still the converters of the first.
    const int opens = g_opens;
    for (int file = 0; file < 50; ++file) {
        TagFieldSet set(20);
        QCOMPARE(set.AddText(0, TagFieldTitle, TagFieldSet::Legacy8Bit, gbk.constData(), gbk.size()), 0);
        QCOMPARE(textOf(set.Get(0)), cjk);
        std::string out;
        QVERIFY(TagFieldSet::EncodeText(text32(cjk).data(), 1, &out));
        QCOMPARE(QByteArray::fromStdString(out), gbk);
    }
    // No opens during the 50 sets: the converters outlive each TagFieldSet.
    QCOMPARE(int(g_opens), opens);

    // Plain ASCII, whatever encoding the tag claims, and UTF-8 need no converter at all.
    const int conversions = g_conversions;
    TagFieldSet set(20);
    QCOMPARE(set.AddTrackNumber(0, 7, 12), 0);
    QCOMPARE(set.AddGenreNumber(0, 17), 0);
    for (int encoding : {TagFieldSet::Undecided8Bit, TagFieldSet::Legacy8Bit, TagFieldSet::Utf8})
        QCOMPARE(set.AddText(0, TagFieldTitle, encoding, "Plain 2024", -1), 0);
    const QByteArray utf8 = cjk.toUtf8();
    QCOMPARE(set.AddText(0, TagFieldArtist, TagFieldSet::Undecided8Bit, utf8.constData(), utf8.size()), 0);
    // A single byte that is not ASCII; the last check expects it back as the UTF-8 bytes C2 A9,
    // yet the conversion count must not move.
    QCOMPARE(set.AddText(0, TagFieldAlbum, TagFieldSet::Legacy8Bit, "\xa9 1999", -1), 0);
    std::string out;
    QVERIFY(TagFieldSet::EncodeText(text32("Plain").data(), 1, &out));
    QVERIFY(TagFieldSet::EncodeText(text32(cjk).data(), 2, &out));
    // Still the baseline: none of the additions or encodings above reached iconv.
    QCOMPARE(int(g_conversions), conversions);
    // Fields come back in the order added: track number at 0, genre at 1, the three titles at 2 to
    // 4, the artist at 5 and the album at 6.
    QCOMPARE(textOf(set.Get(0)), QString("7/12"));
    QCOMPARE(textOf(set.Get(1)), QString("Rock"));
    QCOMPARE(textOf(set.Get(5)), cjk);
    QCOMPARE(textOf(set.Get(6)), QString::fromUtf8("\xc2\xa9 1999"));
}

void TestTagTextConverter::convertsOnManyThreads()
{
    // GBK bytes of different lengths; each thread checks every result it gets.
    const std::vector<QString> texts = {QString::fromUtf8("\xe6\xad\x8c\xe6\x9b\xb2"),
                                        QString::fromUtf8("\xe4\xb8\x9c\xe9\xa3\x8e\xe7\xa0\xb4 Mix"),
                                        QString::fromUtf8("\xe6\x99\xb4\xe5\xa4\xa9 2024 \xe9\x9d\x92")};
    // Encoded once on the test thread, so the threads compare against fixed bytes and the
    // converters are already open.
    std::vector<std::string> encoded;
    for (const QString& t : texts) {
        std::string out;
        QVERIFY(TagFieldSet::EncodeText(text32(t).data(), 1, &out));
        encoded.push_back(out);
    }
    // Failures are counted in the threads, and a single comparison after join reports them.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 3000; ++i) {
                // (t+i) mod 3 staggers the texts, so at any moment the threads work on different
                // lengths.
                const size_t k = size_t(t + i) % texts.size();
                TagFieldSet set(20);
                std::string out;
                if (set.AddText(0, TagFieldTitle, TagFieldSet::Legacy8Bit, encoded[k].data(), int32_t(encoded[k].size()))
                        != 0
                    || textOf(set.Get(0)) != texts[k] || !TagFieldSet::EncodeText(text32(texts[k]).data(), 1, &out)
                    || out != encoded[k])
                    ++wrong;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    QCOMPARE(int(wrong), 0);
}

QTEST_GUILESS_MAIN(TestTagTextConverter)
#include "tst_tagtextconverter.moc"
