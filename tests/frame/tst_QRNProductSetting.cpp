/*
 * Tests that the product settings build their web page addresses from the configured scheme, host
 * and product number, and that they pass update checks and the automatic-check flag on to the
 * shared software updater. Each page address is split by Python's standard URL parser in a python3
 * child process, and its parts and ordered query pairs are compared, so encoding mistakes cannot
 * hide behind a plain string match. QTest runs the slots in declaration order and the web settings
 * and updater are process-wide. Each test therefore depends on what earlier ones left set: the
 * message-box test needs no presenter installed, and the presenter test removes its own at the
 * end.
 */
#include "analytics/QRNWebConfig.h"
#include "frame/product/QRNProductSetting.h"
#include "platform/software-update/SoftwareUpdater.h"
#include "widgets/windows/QRNMessageBox.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using platform::SoftwareUpdater;

namespace {
// Python's own URL parser reads each address: scheme, host, path and the query pairs in order.
QJsonArray parseWithPython(const QStringList& urls)
{
    // The script reads a JSON array of strings on stdin and writes one object per address;
    // keep_blank_values keeps a pair such as "lang=" so an empty value shows up as a mismatch
    // instead of disappearing.
    const char script[] = "import json, sys, urllib.parse\n"
                          "out = []\n"
                          "for u in json.load(sys.stdin):\n"
                          "    p = urllib.parse.urlsplit(u)\n"
                          "    out.append({'scheme': p.scheme, 'host': p.netloc, 'path': p.path,\n"
                          "                'query': urllib.parse.parse_qsl(p.query, keep_blank_values=True)})\n"
                          "json.dump(out, sys.stdout)\n";
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script)});
    // If python3 cannot start, an empty array comes back and the size comparison in pages fails
    // rather than the loop indexing past the end.
    if (!python.waitForStarted())
        return QJsonArray();
    python.write(QJsonDocument(QJsonArray::fromStringList(urls)).toJson());
    // Closing the write channel gives the script end of input so json.load returns; without it
    // waitForFinished would only end on its timeout.
    python.closeWriteChannel();
    python.waitForFinished();
    // Unparsable or empty output also yields an empty array, caught by the same size check.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// The order matters: pages pairs each index with its expected page_type and expects indices 1 and
// 2, and 0 and 5, to be identical.
QStringList allPages()
{
    return {QRNProductSetting::getProductHomeUrl(),      QRNProductSetting::getProductHelpUrl(),
            QRNProductSetting::getProductUserGuideUrl(), QRNProductSetting::getProductFAQsUrl(),
            QRNProductSetting::getProductSupportCenterUrl(), QRNProductSetting::getProductPageUrl(),
            QRNProductSetting::getProductYouTubeUrl()};
}
}

class TestQRNProductSetting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips every test of the class, the updater tests included.
        if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
            QSKIP("python3 is not installed");
    }

    void noAddressesWithoutRedirectHost()
    {
        QRNWebConfig::setProductWebScheme(QString());
        QRNWebConfig::setProductWebHost(QString());
        for (const QString& url : allPages())
            QVERIFY(url.isEmpty());
        // A scheme alone is not enough: with the host still empty the address stays empty.
        QRNWebConfig::setProductWebScheme(QStringLiteral("https"));
        QVERIFY(QRNProductSetting::getProductHomeUrl().isEmpty());
    }

    void pages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("productId");
        // This row runs first, before any setProductLanguage call, so it checks the default "en";
        // later rows leave their language set because nothing resets it.
        QTest::newRow("before any language step") << QString() << QStringLiteral("4711");
        QTest::newRow("French") << QStringLiteral("fr") << QStringLiteral("4711");
        // A product number holding & and = must reach the address encoded: pasted raw, the parser
        // would see an extra lang=xx pair and the three-pair comparison would fail.
        QTest::newRow("product number with a query of its own") << QStringLiteral("de") << QStringLiteral("47&lang=xx");
    }

    void pages()
    {
        QFETCH(QString, language);
        QFETCH(QString, productId);
        QRNWebConfig::setProductWebScheme(QStringLiteral("https"));
        // The host carries a port so the check also proves the port survives in the netloc.
        QRNWebConfig::setProductWebHost(QStringLiteral("redirect.orvantix.example:8443"));
        QRNWebConfig::setProductId(productId);
        if (!language.isEmpty())
            QRNProductSetting::setProductLanguage(language);
        const QString lang = language.isEmpty() ? QStringLiteral("en") : language;

        const QStringList urls = allPages();
        // Help and user guide share page_type "help", home and product page share "home", so each
        // pair must be the same string.
        QCOMPARE(urls[1], urls[2]);
        QCOMPARE(urls[0], urls[5]);
        const QJsonArray parsed = parseWithPython(urls);
        QCOMPARE(parsed.size(), urls.size());
        const QStringList types = {"home", "help", "help", "faq", "support", "home", "youtube"};
        for (int i = 0; i < urls.size(); ++i) {
            const QJsonObject page = parsed[i].toObject();
            QCOMPARE(page["scheme"].toString(), QStringLiteral("https"));
            QCOMPARE(page["host"].toString(), QStringLiteral("redirect.orvantix.example:8443"));
            QCOMPARE(page["path"].toString(), QStringLiteral("/api/product/redirect"));
            const QJsonArray query = page["query"].toArray();
            // parse_qsl decodes values, so the raw product number is expected back; comparing the
            // whole array checks the order pid, page_type, lang and that no extra pairs appear.
            const QJsonArray expected = {QJsonArray{"pid", productId}, QJsonArray{"page_type", types[i]}, QJsonArray{"lang", lang}};
            QCOMPARE(query, expected);
        }
    }

    // A check the user starts with no other presenter installed tells the user in a message box.
    void userCheckShowsMessageBox()
    {
        // The updater is one shared instance; this test relies on no earlier test having installed
        // a presenter.
        SoftwareUpdater* updater = SoftwareUpdater::sharedUpdater();
        QVERIFY(!updater->hasPresenter());
        QString shown;
        QTimer poll;
        // The box is picked up as the active modal widget by a 10 ms poll because it may be shown
        // inside a nested event loop where the test body cannot run; closing it lets the check
        // finish.
        connect(&poll, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QRNMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->getMessage();
                box->OnBtnClose();
            }
        });
        poll.start(10);
        QSignalSpy finished(updater, &SoftwareUpdater::checkFinished);
        QRNProductSetting::checkForUpdate();
        QVERIFY(finished.wait());
        QCOMPARE(shown, QStringLiteral("You are using the latest version."));
    }

    void checks()
    {
        SoftwareUpdater* updater = SoftwareUpdater::sharedUpdater();
        QList<SoftwareUpdater::Finding> presented;
        updater->setPresenter([&](SoftwareUpdater::Finding finding) { presented << finding; });
        QSignalSpy finished(updater, &SoftwareUpdater::checkFinished);

        QRNProductSetting::checkForUpdate();
        // Nothing is presented during the call itself, so the result arrives later through the
        // event loop.
        QVERIFY(presented.isEmpty());
        QVERIFY(finished.wait());
        QCOMPARE(presented, QList<SoftwareUpdater::Finding>{SoftwareUpdater::NoUpdate});
        // The second checkFinished argument is true for the user-started check and false for the
        // background one.
        QCOMPARE(finished.takeFirst().at(1).toBool(), true);

        updater->checkForUpdatesInBackground();
        QVERIFY(finished.wait());
        QCOMPARE(finished.takeFirst().at(1).toBool(), false);
        // Still one finding: a background check that finds no update presents nothing.
        QCOMPARE(presented.size(), 1);
        // Clearing the presenter restores the shared updater for later tests.
        updater->setPresenter(nullptr);
    }

    void automaticFlag()
    {
        SoftwareUpdater* updater = SoftwareUpdater::sharedUpdater();
        // Each value is set twice so a setter that toggled instead of assigning would fail.
        for (bool on : {false, false, true, true}) {
            QRNProductSetting::setAutoCheckUpdate(on);
            QCOMPARE(updater->automaticallyChecksForUpdates(), on);
        }
    }
};

QTEST_MAIN(TestQRNProductSetting)
#include "tst_QRNProductSetting.moc"
