#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

// The control pictures drawn from resources/images.txt show what their controls do: no row is
// a placeholder, every glyph is drawn whole inside its picture, and each format's pictures carry
// that format's name.
class tst_control_pictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noPlaceholders_data();
    void noPlaceholders();
    void glyphDrawnInsideItsPicture_data();
    void glyphDrawnInsideItsPicture();
    void formatPicturesCarryTheirName();
    void unknownGlyphIsRefused();

private:
    struct Row
    {
        QString path;
        int width = 0;
        int height = 0;
        int states = 1;
        QString shape;
        QString glyph;
        QStringList options;
        QString line;
    };

    QList<Row> m_rows;
    QTemporaryDir m_bare; // every picture drawn again without its glyph

    const Row* row(const QString& path) const;
    QImage shipped(const QString& path) const;
    // The pixels the glyph adds to the first state's picture: true where it differs from the
    // same picture drawn without the glyph.
    std::vector<bool> ink(const Row& row, int state = 0) const;
};

namespace {

QString source(const QString& relative)
{
    return qEnvironmentVariable("SONAVEX_SOURCE_DIR") + QLatin1Char('/') + relative;
}

bool differs(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) > 24 || qAbs(qGreen(a) - qGreen(b)) > 24 || qAbs(qBlue(a) - qBlue(b)) > 24
        || qAbs(qAlpha(a) - qAlpha(b)) > 24;
}

// Separate marks (8-connected groups of pixels) in a mask of width w.
int marks(const std::vector<bool>& mask, int w)
{
    const int h = int(mask.size()) / w;
    std::vector<bool> seen(mask.size(), false);
    int count = 0;
    for (int start = 0; start < int(mask.size()); ++start) {
        if (!mask[start] || seen[start])
            continue;
        ++count;
        std::vector<int> stack{start};
        seen[start] = true;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = at % w + dx, y = at / w + dy;
                    if (x < 0 || y < 0 || x >= w || y >= h || seen[y * w + x] || !mask[y * w + x])
                        continue;
                    seen[y * w + x] = true;
                    stack.push_back(y * w + x);
                }
            }
        }
    }
    return count;
}

int runImagegen(const QString& table, const QString& folder, QString* errors = nullptr)
{
    QProcess generator;
    generator.start(QStringLiteral(IMAGEGEN_PROGRAM), {table, folder});
    if (!generator.waitForFinished(60000))
        return -1;
    if (errors)
        *errors = QString::fromLocal8Bit(generator.readAllStandardError());
    return generator.exitStatus() == QProcess::NormalExit ? generator.exitCode() : -1;
}

}

void tst_control_pictures::initTestCase()
{
    QFile table(source(QStringLiteral("resources/images.txt")));
    QVERIFY(table.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList bare;
    while (!table.atEnd()) {
        const QString line = QString::fromUtf8(table.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QRegularExpression(QStringLiteral("\\s+")));
        QVERIFY2(f.size() >= 10, qPrintable(line));
        Row row{f[0], f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4], f[8], f.mid(10), line};
        m_rows.append(row);
        QStringList blank = f;
        blank[8] = QStringLiteral("-");
        bare.append(blank.join(QLatin1Char(' ')));
    }
    QVERIFY(!m_rows.isEmpty());

    QVERIFY(m_bare.isValid());
    QFile bareTable(m_bare.filePath(QStringLiteral("images.txt")));
    QVERIFY(bareTable.open(QIODevice::WriteOnly | QIODevice::Text));
    bareTable.write(bare.join(QLatin1Char('\n')).toUtf8());
    bareTable.close();
    QCOMPARE(runImagegen(bareTable.fileName(), m_bare.filePath(QStringLiteral("out"))), 0);
}

const tst_control_pictures::Row* tst_control_pictures::row(const QString& path) const
{
    for (const Row& r : m_rows) {
        if (r.path == path)
            return &r;
    }
    return nullptr;
}

QImage tst_control_pictures::shipped(const QString& path) const
{
    return QImage(qEnvironmentVariable("SONAVEX_BUNDLE_DIR") + QStringLiteral("/Resources/") + path)
        .convertToFormat(QImage::Format_ARGB32);
}

std::vector<bool> tst_control_pictures::ink(const Row& row, int state) const
{
    const QImage with = shipped(row.path);
    const QImage without = QImage(m_bare.filePath(QStringLiteral("out/") + row.path)).convertToFormat(QImage::Format_ARGB32);
    const int w = row.width * 2, h = row.height * 2;
    std::vector<bool> mask(size_t(w * h), false);
    if (with.size() != without.size() || with.width() < (state + 1) * w)
        return mask;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            mask[size_t(y * w + x)] = differs(with.pixel(state * w + x, y), without.pixel(state * w + x, y));
    }
    return mask;
}

void tst_control_pictures::noPlaceholders_data()
{
    QTest::addColumn<QString>("path");
    for (const Row& r : m_rows)
        QTest::newRow(qPrintable(r.path)) << r.path;
}

// A dot, or a round picture with nothing in it, tells a user nothing about its control; only
// the list's knobs, badges and empty option marks may stay bare, and they say so.
void tst_control_pictures::noPlaceholders()
{
    QFETCH(QString, path);
    const Row& r = *row(path);
    QVERIFY2(r.glyph != QLatin1String("dot"), qPrintable(r.line));
    const bool bare = r.glyph == QLatin1String("-");
    const bool round = r.shape == QLatin1String("circle") || r.shape == QLatin1String("none");
    static const QRegularExpression plain(QStringLiteral("^plain=(knob|badge|mark)$"));
    const bool marked = std::any_of(r.options.begin(), r.options.end(),
                                    [](const QString& option) { return plain.match(option).hasMatch(); });
    if (bare && round)
        QVERIFY2(marked, qPrintable("a bare round picture: " + r.line));
    else
        QVERIFY2(!marked, qPrintable("marked plain but drawn with a glyph or a shape of its own: " + r.line));
}

void tst_control_pictures::glyphDrawnInsideItsPicture_data()
{
    QTest::addColumn<QString>("path");
    for (const Row& r : m_rows) {
        if (r.glyph != QLatin1String("-"))
            QTest::newRow(qPrintable(r.path)) << r.path;
    }
}

// Each state shows its glyph, and the glyph keeps off the picture's outermost pixels: a shape
// that reached them would be cut at the edge of its button or spill into the next state.
void tst_control_pictures::glyphDrawnInsideItsPicture()
{
    QFETCH(QString, path);
    const Row& r = *row(path);
    const int w = r.width * 2, h = r.height * 2;
    QCOMPARE(shipped(path).size(), QSize(w * r.states, h));
    for (int state = 0; state < r.states; ++state) {
        const std::vector<bool> mask = ink(r, state);
        QVERIFY2(std::count(mask.begin(), mask.end(), true) > 0, qPrintable(QString("state %1 shows no glyph").arg(state)));
        for (int x = 0; x < w; ++x)
            QVERIFY2(!mask[size_t(x)] && !mask[size_t((h - 1) * w + x)], qPrintable(QString("state %1 cut at x %2").arg(state).arg(x)));
        for (int y = 0; y < h; ++y)
            QVERIFY2(!mask[size_t(y * w)] && !mask[size_t(y * w + w - 1)], qPrintable(QString("state %1 cut at y %2").arg(state).arg(y)));
    }
}

// Every media type of the format catalogue has its two pictures; each shows as many separate
// letters as the format's name has, the same in both, and no two formats look alike; the
// pictures of rows without one of their own show something else again.
void tst_control_pictures::formatPicturesCarryTheirName()
{
    QFile catalogue(source(QStringLiteral("resources/files/config/FormatConfig.xml")));
    QVERIFY(catalogue.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&catalogue);
    std::vector<std::pair<QString, std::vector<bool>>> seen;
    int formats = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("item")
            || !xml.attributes().hasAttribute(QStringLiteral("subIcon")))
            continue;
        const QString name = xml.attributes().value(QStringLiteral("name")).toString();
        const QString iconPath = QStringLiteral("image/icon/") + xml.attributes().value(QStringLiteral("icon"));
        const QString subPath = QStringLiteral("image/icon/") + xml.attributes().value(QStringLiteral("subIcon"));
        const Row* icon = row(iconPath);
        const Row* sub = row(subPath);
        QVERIFY2(icon && sub, qPrintable(name + ": a picture is missing from the list"));
        QCOMPARE(QSize(icon->width, icon->height), QSize(sub->width, sub->height));
        const std::vector<bool> text = ink(*icon);
        QCOMPARE(marks(text, icon->width * 2), name.size());
        QVERIFY2(ink(*sub) == text, qPrintable(name + ": the second picture shows other marks"));
        for (const auto& other : seen)
            QVERIFY2(other.second != text, qPrintable(name + " looks like " + other.first));
        seen.emplace_back(name, text);
        ++formats;
    }
    QVERIFY(!xml.hasError());
    QVERIFY(formats > 0);
    for (const QString& fallback : {QStringLiteral("image/icon/def_type_icon.png"), QStringLiteral("image/icon/def_subType_icon.png")}) {
        const Row* r = row(fallback);
        QVERIFY(r);
        const std::vector<bool> mark = ink(*r);
        QVERIFY(std::count(mark.begin(), mark.end(), true) > 0);
        for (const auto& format : seen)
            QVERIFY2(format.second != mark, qPrintable(fallback + " looks like " + format.first));
    }
}

// A misspelt glyph stops the build with the row's line instead of shipping an empty picture.
void tst_control_pictures::unknownGlyphIsRefused()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile table(dir.filePath(QStringLiteral("images.txt")));
    QVERIFY(table.open(QIODevice::WriteOnly | QIODevice::Text));
    table.write("# one good row, then a misspelt glyph\n"
                "a.png 16 16 1 none 0 - - gear #ffffff\n"
                "b.png 16 16 1 none 0 - - gaer #ffffff\n");
    table.close();
    QString errors;
    QCOMPARE(runImagegen(table.fileName(), dir.filePath(QStringLiteral("out")), &errors), 1);
    QVERIFY2(errors.contains(QLatin1String(":3:")) && errors.contains(QLatin1String("gaer")), qPrintable(errors));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out/b.png"))));

    QVERIFY(table.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
    table.write("c.png 20 20 1 rect 4 #dc3163 - label:MPX #ffffff\n");
    table.close();
    QCOMPARE(runImagegen(table.fileName(), dir.filePath(QStringLiteral("out")), &errors), 1);
    QVERIFY2(errors.contains(QLatin1String("label:MPX")), qPrintable(errors));
}

QTEST_GUILESS_MAIN(tst_control_pictures)
#include "tst_control_pictures.moc"
