/*
 * Tests CBaseSetting, which binds variables to section and key pairs and saves them to, or loads
 * them from, an XML file under a Root_Item element. Helper records bind either one field or one
 * list of each value type, so a save followed by a load into fresh variables can be compared field
 * by field. The tests also fix the exact saved bytes and check that lists append on load, that
 * struct lists are filled through a callback, that oversized numbers are narrowed, which bindings
 * are refused, and that bad files or paths return false and leave values untouched. Files go to a
 * temporary directory owned by the test object, and each saved file is checked with
 * xmllintAccepts.
 */
#include "foundation/xml/CBaseSetting.h"

#include "common/XmlOracle.h"

#include <QtTest>

#include <cstddef>

namespace {

// The defaults are nonzero, and some are negative, and the string holds XML special characters, so
// a round trip exercises sign handling and escaping.
struct AllTypes
{
    bool b = true;
    char c = -5;
    short s = -300;
    int i = 42;
    qint64 ll = -9000000000LL;
    float f = 0.25f;
    double d = 0.123456789;
    QString str = QStringLiteral("text <&> \"q\"");
    QPoint pt{-3, 4};
    QSize sz{640, 480};
    QRect rc{10, 20, 30, 40};
    QColor col{0x12, 0x34, 0x56};

    // Binding stores the fields' addresses, so this struct must outlive every save and load made
    // through the setting.
    void bindTo(CBaseSetting& setting)
    {
        const QString sec = QStringLiteral("COMMON");
        setting.Bind(sec, "b", SVT_BOOL, &b);
        setting.Bind(sec, "c", SVT_CHAR, &c);
        setting.Bind(sec, "s", SVT_SHORT, &s);
        setting.Bind(sec, "i", SVT_INT, &i);
        setting.Bind(sec, "ll", SVT_INT64, &ll);
        setting.Bind(sec, "f", SVT_FLOAT, &f);
        setting.Bind(sec, "d", SVT_DOUBLE, &d);
        setting.Bind(sec, "str", SVT_STRING, &str);
        setting.Bind(sec, "pt", SVT_POINT, &pt);
        setting.Bind(sec, "sz", SVT_SIZE, &sz);
        setting.Bind(sec, "rc", SVT_RECT, &rc);
        setting.Bind(sec, "col", SVT_COLOR, &col);
    }
};

// The key names match AllTypes, so compareFields works on both, but they live in the LISTS section
// with list types.
struct Lists
{
    QList<bool> b;
    QList<char> c;
    QList<short> s;
    QList<int> i;
    QList<qint64> ll;
    QList<float> f;
    QList<double> d;
    QList<QString> str;
    QList<QPoint> pt;
    QList<QSize> sz;
    QList<QRect> rc;
    QList<QColor> col;

    void bindTo(CBaseSetting& setting)
    {
        const QString sec = QStringLiteral("LISTS");
        // A list type is the element type OR-ed with SVT_LIST.
        auto list = [](SETTING_VAL_TYPE t) { return SETTING_VAL_TYPE(SVT_LIST | t); };
        setting.Bind(sec, "b", list(SVT_BOOL), &b);
        setting.Bind(sec, "c", list(SVT_CHAR), &c);
        setting.Bind(sec, "s", list(SVT_SHORT), &s);
        setting.Bind(sec, "i", list(SVT_INT), &i);
        setting.Bind(sec, "ll", list(SVT_INT64), &ll);
        setting.Bind(sec, "f", list(SVT_FLOAT), &f);
        setting.Bind(sec, "d", list(SVT_DOUBLE), &d);
        setting.Bind(sec, "str", list(SVT_STRING), &str);
        setting.Bind(sec, "pt", list(SVT_POINT), &pt);
        setting.Bind(sec, "sz", list(SVT_SIZE), &sz);
        setting.Bind(sec, "rc", list(SVT_RECT), &rc);
        setting.Bind(sec, "col", list(SVT_COLOR), &col);
    }
};

// Each Record is reached through offsetof in the struct-list bindings, so its members are
// addressed by byte offset.
struct Record
{
    QString a;
    int b = 0;
};

// Both records name their members alike, one value or one list per type.
template <typename T>
void compareFields(const T& loaded, const T& saved)
{
    QCOMPARE(loaded.b, saved.b);
    QCOMPARE(loaded.c, saved.c);
    QCOMPARE(loaded.s, saved.s);
    QCOMPARE(loaded.i, saved.i);
    QCOMPARE(loaded.ll, saved.ll);
    QCOMPARE(loaded.f, saved.f);
    QCOMPARE(loaded.d, saved.d);
    QCOMPARE(loaded.str, saved.str);
    QCOMPARE(loaded.pt, saved.pt);
    QCOMPARE(loaded.sz, saved.sz);
    QCOMPARE(loaded.rc, saved.rc);
    QCOMPARE(loaded.col, saved.col);
}

// Callback for BindStructList. It appends count newly allocated Records, which the owner of the
// list must delete, and reports success.
bool fillRecords(void* list, int count)
{
    auto* records = static_cast<QList<Record*>*>(list);
    for (int i = 0; i < count; ++i)
        records->append(new Record);
    return true;
}

} // namespace

class tst_CBaseSetting : public QObject
{
    Q_OBJECT

private slots:
    void goldenCommonFile();
    void roundTripsEveryType();
    void roundTripsLists();
    void blankTextsRoundTrip_data();
    void blankTextsRoundTrip();
    void listLoadAppends();
    void structLists();
    void narrowingWarnings();
    void bindingRules();
    void missingKeysKeepDefaults();
    void badFilesKeepValues_data();
    void badFilesKeepValues();
    void saveReportsFailure();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// The expected bytes fix a four-space indent, an empty string written as a self-closing element,
// one element per section in bind order, and the second of two blanks and the trailing blank
// written as &#x20;.
void tst_CBaseSetting::goldenCommonFile()
{
    CBaseSetting setting;
    bool b1 = true;
    int n = 42;
    QString empty = QStringLiteral("");
    QString folder = QStringLiteral("/home/me/My  Music ");
    setting.Bind("COMMON", "b1", SVT_BOOL, &b1);
    setting.Bind("COMMON", "n", SVT_INT, &n);
    setting.Bind("COMMON", "empty", SVT_STRING, &empty);
    setting.Bind("OTHER", "folder", SVT_STRING, &folder);
    const QString file = path("common.xml");
    QVERIFY(setting.Save(file));
    QCOMPARE(readBytes(file), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                                         "<Root_Item>\n"
                                         "    <COMMON>\n"
                                         "        <b1>1</b1>\n"
                                         "        <n>42</n>\n"
                                         "        <empty />\n"
                                         "    </COMMON>\n"
                                         "    <OTHER>\n"
                                         "        <folder>/home/me/My &#x20;Music&#x20;</folder>\n"
                                         "    </OTHER>\n"
                                         "</Root_Item>\n"));
    QString lint;
    QVERIFY2(xmllintAccepts(file, &lint), qPrintable(lint));

    // After the reload, the empty element leaves "default" in place, and the escaped blanks come
    // back exactly.
    empty = QStringLiteral("default");
    folder.clear();
    QVERIFY(setting.Load(file));
    QCOMPARE(empty, QStringLiteral("default"));
    QCOMPARE(folder, QStringLiteral("/home/me/My  Music "));
}

void tst_CBaseSetting::roundTripsEveryType()
{
    AllTypes saved;
    CBaseSetting out;
    saved.bindTo(out);
    const QString file = path("all.xml");
    QVERIFY(out.Save(file));
    QVERIFY(xmllintAccepts(file));

    // Every field is cleared first, so each comparison proves that the load actually wrote that
    // field.
    AllTypes loaded;
    loaded.b = false;
    loaded.c = 0;
    loaded.s = 0;
    loaded.i = 0;
    loaded.ll = 0;
    loaded.f = 0;
    loaded.d = 0;
    loaded.str.clear();
    loaded.pt = {};
    loaded.sz = {};
    loaded.rc = {};
    loaded.col = {};
    CBaseSetting in;
    loaded.bindTo(in);
    QVERIFY(in.Load(file));
    // Doubles are saved with six significant digits, so 0.123456789 becomes 0.123457. The saved
    // value is lowered to match before the comparison.
    QVERIFY(readBytes(file).contains("<d>0.123457</d>"));
    saved.d = 0.123457; // six significant digits
    compareFields(loaded, saved);
}

// The rows hold whitespace-only strings, which an XML reader could drop as insignificant.
void tst_CBaseSetting::blankTextsRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("one blank") << QStringLiteral(" ");
    QTest::newRow("three blanks") << QStringLiteral("   ");
    QTest::newRow("tab") << QStringLiteral("\t");
    QTest::newRow("blank and line end") << QStringLiteral(" \r\n");
}

void tst_CBaseSetting::blankTextsRoundTrip()
{
    QFETCH(QString, text);
    QString value = text;
    // The trailing "x" checks that a blank list entry keeps its position instead of disappearing.
    QStringList list{text, "x"};
    CBaseSetting out;
    out.Bind("COMMON", "s", SVT_STRING, &value);
    out.Bind("LIST", "s", SETTING_VAL_TYPE(SVT_LIST | SVT_STRING), &list);
    const QString file = path("blank.xml");
    QVERIFY(out.Save(file));
    QVERIFY(xmllintAccepts(file));

    QString loaded = QStringLiteral("default");
    QStringList loadedList;
    CBaseSetting in;
    in.Bind("COMMON", "s", SVT_STRING, &loaded);
    in.Bind("LIST", "s", SETTING_VAL_TYPE(SVT_LIST | SVT_STRING), &loadedList);
    QVERIFY(in.Load(file));
    QCOMPARE(loaded, text);
    QCOMPARE(loadedList, list);
}

void tst_CBaseSetting::roundTripsLists()
{
    Lists saved;
    saved.b = {true, false};
    saved.c = {1, -2};
    saved.s = {-300, 300};
    saved.i = {1, 2, 3};
    saved.ll = {-9000000000LL, 7};
    saved.f = {0.5f};
    saved.d = {1.5, -2.25};
    saved.str = {QStringLiteral("a"), QStringLiteral(" b  c ")};
    saved.pt = {QPoint(1, 2)};
    saved.sz = {QSize(3, 4), QSize(5, 6)};
    saved.rc = {QRect(1, 2, 3, 4)};
    saved.col = {QColor(Qt::red), QColor(Qt::blue)};
    CBaseSetting out;
    saved.bindTo(out);
    const QString file = path("lists.xml");
    QVERIFY(out.Save(file));
    QVERIFY(xmllintAccepts(file));
    // Each list item is saved as its own repeated element with the key's name.
    QVERIFY(readBytes(file).contains("        <i>1</i>\n        <i>2</i>\n        <i>3</i>\n"));

    Lists loaded;
    CBaseSetting in;
    loaded.bindTo(in);
    QVERIFY(in.Load(file));
    compareFields(loaded, saved);
}

// Loading adds to a list rather than replacing it: {9} plus the saved {1, 2, 3} gives {9, 1, 2,
// 3}.
void tst_CBaseSetting::listLoadAppends()
{
    QList<int> values{1, 2, 3};
    CBaseSetting out;
    out.Bind("S", "k", SETTING_VAL_TYPE(SVT_LIST | SVT_INT), &values);
    const QString file = path("append.xml");
    QVERIFY(out.Save(file));

    QList<int> loaded{9};
    CBaseSetting in;
    in.Bind("S", "k", SETTING_VAL_TYPE(SVT_LIST | SVT_INT), &loaded);
    QVERIFY(in.Load(file));
    QCOMPARE(loaded, (QList<int>{9, 1, 2, 3}));
}

void tst_CBaseSetting::structLists()
{
    QList<Record*> records{new Record{"first", 1}, new Record{"second", 2}};
    CBaseSetting out;
    const auto str = SETTING_VAL_TYPE(SVT_LIST | SVT_STRING);
    const auto num = SETTING_VAL_TYPE(SVT_LIST | SVT_INT);
    // Both bindings share the section and the list, so the save writes one Rec element per record
    // holding both keys.
    out.BindStructList("Rec", "a", str, &records, offsetof(Record, a), fillRecords);
    out.BindStructList("Rec", "b", num, &records, offsetof(Record, b), fillRecords);
    const QString file = path("struct.xml");
    QVERIFY(out.Save(file));
    QCOMPARE(readBytes(file), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                                         "<Root_Item>\n"
                                         "    <Rec>\n        <a>first</a>\n        <b>1</b>\n    </Rec>\n"
                                         "    <Rec>\n        <a>second</a>\n        <b>2</b>\n    </Rec>\n"
                                         "</Root_Item>\n"));

    // The list starts empty, so the records are created by fillRecords. Both lists own their
    // pointers, hence the qDeleteAll calls at the end.
    QList<Record*> loaded;
    CBaseSetting in;
    in.BindStructList("Rec", "a", str, &loaded, offsetof(Record, a), fillRecords);
    in.BindStructList("Rec", "b", num, &loaded, offsetof(Record, b), fillRecords);
    QVERIFY(in.Load(file));
    QCOMPARE(loaded.size(), 2);
    QCOMPARE(loaded.at(0)->a, QStringLiteral("first"));
    QCOMPARE(loaded.at(1)->a, QStringLiteral("second"));
    QCOMPARE(loaded.at(1)->b, 2);
    qDeleteAll(records);
    qDeleteAll(loaded);
}

// Out-of-range values wrap to the type's width with a debug warning: 300 - 256 = 44, 70000 - 65536
// = 4464, and -200 + 256 = 56 for the list item.
void tst_CBaseSetting::narrowingWarnings()
{
    const QString file = path("narrow.xml");
    writeFile(file, "<Root_Item><S><c>300</c><s>70000</s><cl>-200</cl></S></Root_Item>");
    char c = 0;
    short s = 0;
    QList<char> cl;
    CBaseSetting setting;
    setting.Bind("S", "c", SVT_CHAR, &c);
    setting.Bind("S", "s", SVT_SHORT, &s);
    setting.Bind("S", "cl", SETTING_VAL_TYPE(SVT_LIST | SVT_CHAR), &cl);
    QTest::ignoreMessage(QtDebugMsg, "Warning: char overflow");
    QTest::ignoreMessage(QtDebugMsg, "Warning: short overflow");
    QTest::ignoreMessage(QtDebugMsg, "Warning: char overflow");
    QVERIFY(setting.Load(file));
    QCOMPARE(int(c), 44);
    QCOMPARE(int(s), 4464);
    QCOMPARE(cl, QList<char>{char(56)});
}

void tst_CBaseSetting::bindingRules()
{
    CBaseSetting setting;
    int a = 1, b = 2;
    QVERIFY(setting.Bind("S", "k", SVT_INT, &a));
    QTest::ignoreMessage(QtDebugMsg, "Bind twice");
    // A second binding of the same key is refused, whether it points at the same variable or
    // another one, and only the first binding is kept.
    QVERIFY(!setting.Bind("S", "k", SVT_INT, &a));
    QTest::ignoreMessage(QtDebugMsg, "Bind different");
    QVERIFY(!setting.Bind("S", "k", SVT_INT, &b));
    QCOMPARE(setting.getValues().size(), 1);
    QCOMPARE(setting.getValues().first().pValue, static_cast<void*>(&a));

    // A binding with a null pointer is accepted and counts as an entry.
    QVERIFY(setting.Bind("S", "late", SVT_INT, nullptr));
    // Names the file could not hold are refused, so a save never writes an unreadable file.
    for (const auto& names : {qMakePair(QString("S"), QString("a<b")), qMakePair(QString("S"), QString("1st")),
                              qMakePair(QString("my section"), QString("k")), qMakePair(QString(" S"), QString("k")),
                              qMakePair(QString("S"), QString("a&b")), qMakePair(QString("S"), QString())}) {
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QString("Bind refused, not an XML name: \"%1\" / \"%2\"")
                                                        .arg(names.first, names.second)));
        // The refused names cover those with < or &, a leading digit, a blank anywhere, and an
        // empty name.
        QVERIFY(!setting.Bind(names.first, names.second, SVT_INT, &b));
    }
    QCOMPARE(setting.getValues().size(), 2);
    const QString file = path("names.xml");
    QVERIFY(setting.Save(file));
    QVERIFY(xmllintAccepts(file));
    QVERIFY(setting.Load(file));
    // Rebinding the null-pointer key succeeds and takes the new pointer, but the entry keeps the
    // type SVT_INT from its first binding.
    QVERIFY(setting.Bind("S", "late", SVT_BOOL, &b));
    QCOMPARE(setting.getValues().at(1).pValue, static_cast<void*>(&b));
    QCOMPARE(setting.getValues().at(1).eType, SVT_INT);
}

// A key missing from the file keeps its value, and section names are case-sensitive, so "common"
// does not feed b. Unknown keys such as "extra" are not written back on the next save.
void tst_CBaseSetting::missingKeysKeepDefaults()
{
    const QString file = path("partial.xml");
    writeFile(file, "<Root_Item><COMMON><a>5</a><extra>x</extra></COMMON><common><b>7</b></common></Root_Item>");
    int a = 1, b = 2;
    CBaseSetting setting;
    setting.Bind("COMMON", "a", SVT_INT, &a);
    setting.Bind("COMMON", "b", SVT_INT, &b);
    QVERIFY(setting.Load(file));
    QCOMPARE(a, 5);
    QCOMPARE(b, 2);
    QVERIFY(setting.Save(file));
    QVERIFY(!readBytes(file).contains("extra"));
}

// Every row must make Load fail. In the deeply nested row this holds even though a valid COMMON
// section comes before the nesting, so n must stay 1.
void tst_CBaseSetting::badFilesKeepValues_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("create");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("truncated") << QByteArray("<?xml version=\"1.0\" ?>\n<Root_Item>\n    <COMMON>\n        <n>9</n") << true;
    QTest::newRow("not xml") << QByteArray("n = 9\n") << true;
    QTest::newRow("nested 40000 deep") << "<Root_Item><COMMON><n>9</n></COMMON>" + QByteArray("<a>").repeated(40000)
        + QByteArray("</a>").repeated(40000) + "</Root_Item>" << true;
}

void tst_CBaseSetting::badFilesKeepValues()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, create);
    const QString file = path("bad.xml");
    QFile::remove(file);
    if (create)
        writeFile(file, content);
    int n = 1;
    CBaseSetting setting;
    setting.Bind("COMMON", "n", SVT_INT, &n);
    QVERIFY(!setting.Load(file));
    QCOMPARE(n, 1);
    // An empty path fails as well.
    QVERIFY(!setting.Load(QString()));
}

// Save fails for an empty path or a missing folder and creates no folders along the way.
void tst_CBaseSetting::saveReportsFailure()
{
    int n = 1;
    CBaseSetting setting;
    setting.Bind("COMMON", "n", SVT_INT, &n);
    QVERIFY(!setting.Save(QString()));
    QVERIFY(!setting.Save(path("no/such/folder/s.xml")));
    QVERIFY(!QFile::exists(path("no")));
}

QTEST_GUILESS_MAIN(tst_CBaseSetting)
#include "tst_CBaseSetting.moc"
