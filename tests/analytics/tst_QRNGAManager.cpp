/*
 * Tests the analytics event path: QRNGAManager loads an XML table of numbered events, QRNGAThread
 * turns each queued event into a compact JSON body and posts it to a collection URL, and
 * QCaptureGADelegate wraps the manager with one send call per recorder action. A local HTTPS
 * server started in initTestCase receives every post, and the collection host is pointed at it.
 * Each test counts the server's logged requests before acting and reads only the ones after that
 * count. All Qt log messages are kept in a locked list, so tests can look for diagnostics written
 * on the sender's thread. Tests that take the manager singleton release it at their end, so the
 * next test gets a fresh one.
 */
#include "analytics/QCaptureGADelegate.h"
#include "analytics/QRNGAManager.h"
#include "analytics/QRNGAThread.h"
#include "analytics/QRNWebConfig.h"
#include "foundation/paths/QRNProjectPath.h"
#include "platform/http-request/HttpTlsPolicy.h"

#include "LocalWebServer.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Guards s_messages, which the handler appends to from whichever thread logs, including the sender
// thread.
QMutex s_messagesLock;
QStringList s_messages;

// Installed as the Qt message handler: it keeps each message's text and drops its type and
// context, so output goes into the list instead of the console while the tests run.
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    QMutexLocker locker(&s_messagesLock);
    s_messages.append(text);
}

// The diagnostic the tests count to see that an event was dropped; it is compared whole, so it
// must match the sender's text exactly.
const QString kNotSent = QStringLiteral("-- event not sent: no measurement id, API secret or collection host --");

// Returns a copy taken under the lock, so callers can scan it while the sender keeps logging.
QStringList messages()
{
    QMutexLocker locker(&s_messagesLock);
    return s_messages;
}

// True only when the file opened, was emptied and took every byte; a short write counts as a
// failure.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// Builds one queued event; enable defaults to true, so only the disabled case needs the third
// argument.
QRNGAInfo makeEvent(const QString& name, const QString& extra, bool enable = true)
{
    QRNGAInfo info;
    info.name = name;
    info.extra = extra;
    info.enable = enable;
    return info;
}

}

class tst_QRNGAManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void tableLoadsByItsRules();
    void tableFileMissingOrBroken();
    void savedTableReadsBack();
    void postedEventName_data();
    void postedEventName();
    void bodyIsCompactJson();
    void senderPostsEnabledEventsOnly();
    void nothingSentWithoutIdentifiers_data();
    void nothingSentWithoutIdentifiers();
    void identifiersComeFromTheShippedResource_data();
    void identifiersComeFromTheShippedResource();
    void destroyAndResetStart();
    void managerSendsThroughItsTable();
    void releaseIsHarmless();
    void recorderVocabulary_data();
    void recorderVocabulary();
    void shippedTableHasEveryRecorderEvent();

private:
    // The event names of the posts logged since `from`.
    QStringList postedNames(int from, int count);

    // Holds the test certificates and the server's request log for the whole run.
    QTemporaryDir m_dir;
    // Created in initTestCase and deleted in cleanupTestCase.
    LocalWebServer* m_server = nullptr;
};

void tst_QRNGAManager::initTestCase()
{
    // The web settings live in the per-user settings file: keep it out of the real one.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    QString ca, cert, key;
    // Creates a CA and a server certificate signed by it in the temporary folder; the CA path goes
    // to the TLS policy below, so verification accepts the local server.
    QVERIFY(LocalWebServer::makeTestCertificates(m_dir.path(), &ca, &cert, &key));
    m_server = new LocalWebServer(m_dir.filePath("log.jsonl"), m_dir.path(), cert, key);
    QVERIFY(m_server->isRunning());
    // Every post of these tests goes to the local server, over verified TLS.
    QRNWebConfig::setGaCollectHost(m_server->hostAndPort());
    HttpTlsPolicy::setTestCaBundle(ca);
    // Installed last, once setup has passed; from here on, log output goes into s_messages.
    qInstallMessageHandler(keepMessage);
}

void tst_QRNGAManager::cleanupTestCase()
{
    qInstallMessageHandler(nullptr);
    delete m_server;
}

QStringList tst_QRNGAManager::postedNames(int from, int count)
{
    QStringList names;
    // waitForRequests is asked for from + count requests in total, and mid(from) drops those
    // logged before the test; for example, from 5 with count 2 reads the sixth and seventh posts.
    // Each name is the first event of a body, and a body that is not JSON gives an empty name.
    for (const auto& request : m_server->waitForRequests(from + count).mid(from)) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        names << body.value("events").toArray().at(0).toObject().value("name").toString();
    }
    return names;
}

void tst_QRNGAManager::tableLoadsByItsRules()
{
    const QString path = m_dir.filePath("table.xml");
    QVERIFY(writeFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
"<AnyRoot>\n"
"    <Item id=\"1\" enable=\"1\" type=\"T\" name=\"First\" describe=\"one\"/>\n"
"    <Item id=\"2\" enable=\"0\" name=\"Off\"/>\n"
"    <Item id=\"3\" name=\"No enable attribute\"/>\n"
"    <Other id=\"4\" enable=\"7\" name=\"Earlier\"/>\n"
"    <Item id=\"4\" enable=\"1\" name=\"Later\" extra=\"ignored\">text is ignored</Item>\n"
"    <!-- a comment -->\n"
"    <Item id=\"x5\" enable=\"1\" name=\"Not a number\"/>\n"
"</AnyRoot>"));
    QRNGAManager* manager = QRNGAManager::GAManager();
    manager->loadGAConfigureFile(path);
    const auto& table = manager->gaTable();
    // Element tags are not checked: the Other element with id 4 is read too, then replaced by the
    // later Item with the same id, so the last entry for an id wins.
    QCOMPARE(table.keys(), (QList<int>{0, 1, 2, 3, 4}));
    QCOMPARE(table[1].enable, true);
    QCOMPARE(table[1].type, QString("T"));
    QCOMPARE(table[1].describe, QString("one"));
    QCOMPARE(table[2].enable, false);
    // A missing enable attribute reads as disabled, the same as enable="0".
    QCOMPARE(table[3].enable, false);
    QCOMPARE(table[4].name, QString("Later"));
    QCOMPARE(table[1].extra, QString(QChar(0xFFFF)));
    // Id 0 came last: the entry whose id is not a number replaced the comment's.
    QCOMPARE(table[0].name, QString("Not a number"));
    QRNGAManager::releaseGAManager();
}

void tst_QRNGAManager::tableFileMissingOrBroken()
{
    QRNGAManager* manager = QRNGAManager::GAManager();
    const QString good = m_dir.filePath("good.xml");
    QVERIFY(writeFile(good, "<R><I id=\"1\" enable=\"1\" name=\"A\"/></R>"));
    manager->loadGAConfigureFile(good);
    QCOMPARE(manager->gaTable().size(), 1);

    // A file that does not exist leaves the table as it was, still holding the one entry from
    // good.xml.
    manager->loadGAConfigureFile(m_dir.filePath("missing.xml"));
    QCOMPARE(manager->gaTable().size(), 1);

    const QString broken = m_dir.filePath("broken.xml");
    QVERIFY(writeFile(broken, "<R><I id=\"1\" enable=\"1\"</R>"));
    // A file that fails to parse empties the table and logs a warning that names the file.
    manager->loadGAConfigureFile(broken);
    QVERIFY(manager->gaTable().isEmpty());
    QVERIFY(messages().contains("Warning QRNGAManager::isValidFile: " + broken));
    QRNGAManager::releaseGAManager();
}

void tst_QRNGAManager::savedTableReadsBack()
{
    QDomDocument document;
    QDomElement root = document.createElement("ROOTITEM");
    document.appendChild(root);
    QDomElement item = document.createElement("GAItem");
    item.setAttribute("name", QString::fromUtf8("\xC3\x89t\xC3\xA9"));
    root.appendChild(item);
    const QString path = m_dir.filePath("saved.xml");
    QRNGAManager* manager = QRNGAManager::GAManager();
    manager->SaveXml(path, document);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // SaveXml writes a UTF-8 declaration, indents by four spaces and writes the accented name as
    // raw UTF-8 bytes rather than character references.
    QCOMPARE(file.readAll(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOTITEM>\n    <GAItem name=\"\xC3\x89t\xC3\xA9\"/>\n</ROOTITEM>\n"));
    // The saved item has no id attribute, so it loads under id 0.
    manager->loadGAConfigureFile(path);
    QCOMPARE(manager->gaTable().value(0).name, QString::fromUtf8("\xC3\x89t\xC3\xA9"));
    QRNGAManager::releaseGAManager();
}

void tst_QRNGAManager::postedEventName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("posted");
    // Spaces are removed, and a non-empty extra is appended after an underscore: "Click App List"
    // with "Merge_1" becomes "ClickAppList_Merge_1".
    QTest::newRow("blanks removed, label appended") << "Click App List" << "Merge_1" << "ClickAppList_Merge_1";
    QTest::newRow("tabs and line breaks") << "A\tB\nC\r D" << "" << "ABCD";
    // Unicode whitespace is removed as well, not only ASCII blanks.
    QTest::newRow("unicode spaces") << QString::fromUtf8("A\xC2\xA0" "B\xE2\x80\x83" "C") << "" << "ABC";
    QTest::newRow("40 kept") << QString(40, 'x') << "" << QString(40, 'x');
    QTest::newRow("41 cut") << QString(41, 'x') << "" << QString(40, 'x');
    // The 40-character cap applies before the label is appended, so 50 y's with "L_1" post 40 y's
    // plus "_L_1", which is 44 characters.
    QTest::newRow("cut before the label") << QString(50, 'y') << "L_1" << QString(40, 'y') + "_L_1";
    // Blanks are removed before counting: 20 a's, three spaces and 20 b's make 40 characters,
    // which are kept whole.
    QTest::newRow("blanks do not count") << QString(20, 'a') + "   " + QString(20, 'b') << "" << QString(20, 'a') + QString(20, 'b');
}

void tst_QRNGAManager::postedEventName()
{
    QFETCH(QString, name);
    QFETCH(QString, extra);
    QFETCH(QString, posted);
    QCOMPARE(QRNGAThread::postedEventName(makeEvent(name, extra)), posted);
}

void tst_QRNGAManager::bodyIsCompactJson()
{
    // No whitespace between tokens and an empty params object; the 53 bytes are exactly the
    // characters of the expected literal.
    const QByteArray body = QRNGAThread::eventBody("c", "n");
    QCOMPARE(body, QByteArray("{\"client_id\":\"c\",\"events\":[{\"name\":\"n\",\"params\":{}}]}"));
    QCOMPARE(body.size(), 53);
    // Quotes and backslashes in the client id and the name are escaped as JSON requires.
    QCOMPARE(QRNGAThread::eventBody("a\"b", "x\\y"), QByteArray("{\"client_id\":\"a\\\"b\",\"events\":[{\"name\":\"x\\\\y\",\"params\":{}}]}"));
}

void tst_QRNGAManager::senderPostsEnabledEventsOnly()
{
    const int before = m_server->requests().size();
    QRNGAThread thread;
    // The secret holds +, /, =, ? and &, so the URL check below shows that each one is
    // percent-encoded in the query.
    thread.initGaConfigId("device+7", "Title", "", "G-TEST1", "s3cr+t/=?&", "");
    // A disabled event is dropped without a post, so only the next two reach the server, in order.
    thread.addGaInfo(makeEvent("Dropped Event", "", false));
    thread.addGaInfo(makeEvent("Click App List", "Merge_1"));
    thread.addGaInfo(makeEvent("Second", ""));
    QCOMPARE(postedNames(before, 2), (QStringList{"ClickAppList_Merge_1", "Second"}));
    const auto request = m_server->requests().at(before);
    QCOMPARE(request.method, QByteArray("POST"));
    // s3cr+t/=?& goes out as s3cr%2Bt%2F%3D%3F%26, while the client id in the body keeps its +
    // because a JSON string needs no URL encoding.
    QCOMPARE(request.path, QByteArray("/mp/collect?measurement_id=G-TEST1&api_secret=s3cr%2Bt%2F%3D%3F%26"));
    QCOMPARE(request.body, QByteArray("{\"client_id\":\"device+7\",\"events\":[{\"name\":\"ClickAppList_Merge_1\",\"params\":{}}]}"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(request.header("Accept"), QByteArray("application/json"));
    thread.destroy();

    // The diagnostics show the address and the body, never the secret.
    const QStringList lines = messages();
    QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith("--url--"); }));
    for (const QString& line : lines) {
        QVERIFY2(!line.contains("s3cr"), qPrintable(line));
    }
}

void tst_QRNGAManager::nothingSentWithoutIdentifiers_data()
{
    QTest::addColumn<QString>("measurementId");
    QTest::addColumn<QString>("apiSecret");
    QTest::addColumn<bool>("hostSet");
    // Each row leaves out exactly one of the three things the sender needs: the secret, the
    // measurement id or the collection host.
    QTest::newRow("no secret") << "G-TEST2" << "" << true;
    QTest::newRow("no measurement id") << "" << "secret" << true;
    QTest::newRow("no collection host (the default)") << "G-TEST2" << "secret" << false;
}

void tst_QRNGAManager::nothingSentWithoutIdentifiers()
{
    QFETCH(QString, measurementId);
    QFETCH(QString, apiSecret);
    QFETCH(bool, hostSet);
    const int before = m_server->requests().size();
    // An empty host is the default, which the third row restores.
    QRNWebConfig::setGaCollectHost(hostSet ? m_server->hostAndPort() : QString());
    QRNGAThread thread;
    thread.initGaConfigId("c", "", "", measurementId, apiSecret, "");
    // Counted before the event is queued, so the check below sees exactly one new drop.
    const int dropped = messages().count(kNotSent);
    thread.addGaInfo(makeEvent("Never", ""));
    // The drop happens on the sender's thread, so the count is polled for up to 10 s.
    QTRY_COMPARE_WITH_TIMEOUT(messages().count(kNotSent), dropped + 1, 10000);
    // Restored before re-initialising, so the same thread then posts to the local server, and
    // later rows and tests find the host set.
    QRNWebConfig::setGaCollectHost(m_server->hostAndPort());
    thread.initGaConfigId("c", "", "", "G-TEST2", "secret", "");
    thread.addGaInfo(makeEvent("Sent", ""));
    QCOMPARE(postedNames(before, 1), QStringList{"Sent"});
    // The short wait gives a wrongly kept "Never" event time to arrive; the count must still be
    // exactly one above the start.
    QTest::qWait(200);
    QCOMPARE(m_server->requests().size(), before + 1);
    thread.destroy();
}

void tst_QRNGAManager::identifiersComeFromTheShippedResource_data()
{
    QTest::addColumn<bool>("shipped");
    QTest::newRow("with the resource") << true;
    QTest::newRow("without the resource") << false;
}

void tst_QRNGAManager::identifiersComeFromTheShippedResource()
{
    // Nothing is built into the code: the identifiers come with the program's
    // resources, and a build without them sends nothing.
    QFETCH(bool, shipped);
    // The expected identifiers are read from the same WebRequests.xml the program ships, so the
    // test works with whatever values that file carries.
    const QString resource = QRNProjectPath::getResourcePath(QString()) + "/projectConfig/WebRequests.xml";
    QFile file(resource);
    QDomDocument document;
    QVERIFY(file.open(QIODevice::ReadOnly) && document.setContent(&file));
    const QDomElement section = document.documentElement().firstChildElement("WebRequests");
    QVERIFY(!section.attribute("ga_measurement_id").isEmpty() && !section.attribute("ga_api_secret").isEmpty());
    if (!shipped)
        QRNProjectPath::setResourcePathPrefix("no-such-folder");
    const int before = m_server->requests().size();
    const int dropped = messages().count(kNotSent);
    QRNGAThread thread;
    // The prefix is restored right after the thread is built and before initGAConfig, so the row
    // without the resource passes only if the identifiers are looked up while the thread is
    // constructed.
    QRNProjectPath::setResourcePathPrefix(QString());
    thread.initGAConfig("c", "", "", "");
    thread.addGaInfo(makeEvent("Default", ""));
    if (shipped) {
        QCOMPARE(postedNames(before, 1), QStringList{"Default"});
        // Both identifiers go into the query exactly as they appear in the resource.
        QCOMPARE(QString::fromUtf8(m_server->requests().at(before).path),
                 QString("/mp/collect?measurement_id=%1&api_secret=%2")
                     .arg(section.attribute("ga_measurement_id"), section.attribute("ga_api_secret")));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(messages().count(kNotSent), dropped + 1, 10000);
        // No request reached the server at all.
        QCOMPARE(m_server->requests().size(), before);
    }
    thread.destroy();
}

void tst_QRNGAManager::destroyAndResetStart()
{
    const int before = m_server->requests().size();
    QRNGAThread thread;
    thread.initGaConfigId("c", "", "", "G-TEST3", "secret", "");
    QElapsedTimer clock;
    clock.start();
    thread.destroy();
    // destroy on an idle sender returns within 2 s and leaves the thread finished.
    QVERIFY(clock.elapsed() < 2000);
    QVERIFY(thread.isFinished());
    // Queued on the finished thread; it never appears among the posts, which shows that resetStart
    // discarded it.
    thread.addGaInfo(makeEvent("Waits", ""));
    thread.resetStart();  // empties the queue first
    thread.addGaInfo(makeEvent("After reset", ""));
    // "After reset" loses its blank and posts as "Afterreset".
    QCOMPARE(postedNames(before, 1), QStringList{"Afterreset"});
    thread.destroy();
}

void tst_QRNGAManager::managerSendsThroughItsTable()
{
    const QString path = m_dir.filePath("manager.xml");
    QVERIFY(writeFile(path, "<R><I id=\"1\" enable=\"1\" name=\"On Event\"/><I id=\"2\" enable=\"0\" name=\"Off\"/><I id=\"3\" enable=\"1\" name=\"Last\"/></R>"));
    QRNGAManager* manager = QRNGAManager::GAManager();
    // Before the sender thread exists, sends are dropped.
    manager->loadGAConfigureFile(path);
    // With no sender thread yet, sendGAInfo creates none, and the event is lost rather than kept
    // for later.
    manager->sendGAInfo(1, "early");
    QVERIFY(!manager->gaThread());

    const int before = m_server->requests().size();
    manager->initGaConfigId("c", "", "", "G-TEST4", "secret", "");
    manager->loadGAConfigureFile(path);
    // An id missing from the table (99), a disabled entry (2) and any send made while
    // setGAEnable(false) is in force post nothing.
    manager->sendGAInfo(99, "");
    manager->sendGAInfo(2, "");
    manager->setGAEnable(false);
    manager->sendGAInfo(1, "switched off");
    manager->setGAEnable(true);
    manager->sendGAInfo(1, "x");
    manager->sendGAInfo(3, "");
    // Only the two sends that pass every check are posted, in order, and id 1 carries its extra as
    // the label.
    QCOMPARE(postedNames(before, 2), (QStringList{"OnEvent_x", "Last"}));
    QRNGAManager::releaseGAManager();
}

void tst_QRNGAManager::releaseIsHarmless()
{
    QRNGAManager::GAManager()->initGaConfigId("c", "", "", "G-TEST5", "secret", "");
    QRNGAManager::releaseGAManager();
    // A second release with no manager does nothing; the next GAManager call builds a new one with
    // an empty table and no thread.
    QRNGAManager::releaseGAManager();
    QRNGAManager* fresh = QRNGAManager::GAManager();
    QVERIFY(fresh->gaTable().isEmpty());
    QVERIFY(!fresh->gaThread());
    QRNGAManager::releaseGAManager();
}

void tst_QRNGAManager::recorderVocabulary_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("posted");
    QTest::newRow("app list") << 1 << "ClickAppList";
    QTest::newRow("app list add") << 2 << "ClickAppListAdd";
    QTest::newRow("empty page button") << 3 << "EmptyBtnAddApp";
    QTest::newRow("empty page drop") << 4 << "EmptyDragAddApp";
    QTest::newRow("merge on") << 5 << "CheckMerge_Merge_1";
    QTest::newRow("merge off") << 6 << "CheckMerge_Merge_0";
    QTest::newRow("cut") << 7 << "ClickCut";
    QTest::newRow("tag edit") << 8 << "ClickID3Edit";
    QTest::newRow("tag fill") << 9 << "ClickID3Fill";
    QTest::newRow("table play") << 10 << "ClickTablePlay";
    QTest::newRow("format save") << 11 << "FormatSave_Format_MP3";
    QTest::newRow("categories") << 12 << "ClickCmbCategories_Categories_12";
    QTest::newRow("enable log") << 13 << "ClickEnableLog_Enablelog_1";
    QTest::newRow("reminder") << 14 << "ClickReminder";
    QTest::newRow("preferences") << 15 << "ClickPreferences";
}

void tst_QRNGAManager::recorderVocabulary()
{
    QFETCH(int, operation);
    QFETCH(QString, posted);
    // The facade reads the shipped table from the resources folder of the running program.
    QVERIFY(QFile::exists(QRNProjectPath::getResourcePath(QString()) + "/projectConfig/GAConfigure.xml"));
    // Set up again for each row, because the previous row released the manager.
    QCaptureGADelegate::initGaConfigId("c", "Title", "", "G-TEST6", "secret", "");
    const int before = m_server->requests().size();
    QCaptureGADelegate::sendFormatSave(QString());  // nothing for an empty text
    switch (operation) {
    case 1: QCaptureGADelegate::sendClickAppList(); break;
    case 2: QCaptureGADelegate::sendClickAppListAdd(); break;
    case 3: QCaptureGADelegate::sendEmptyBtnAddApp(); break;
    case 4: QCaptureGADelegate::sendEmptyDrayAddApp(); break;
    case 5: QCaptureGADelegate::sendCheckMerge(true); break;
    case 6: QCaptureGADelegate::sendCheckMerge(false); break;
    case 7: QCaptureGADelegate::sendClickCut(); break;
    case 8: QCaptureGADelegate::sendClickID3Edit(); break;
    case 9: QCaptureGADelegate::sendClickID3Fill(); break;
    case 10: QCaptureGADelegate::sendClickTablePlay(); break;
    case 11: QCaptureGADelegate::sendFormatSave("Format_MP3"); break;
    case 12: QCaptureGADelegate::sendClickCmbCategories(12); break;
    case 13: QCaptureGADelegate::sendClickEnableLog(true); break;
    case 14: QCaptureGADelegate::sendClickReminder(); break;
    case 15: QCaptureGADelegate::sendClickPreferences(); break;
    }
    QCOMPARE(postedNames(before, 1), QStringList{posted});

    // After the release nothing is sent and no manager is made.
    QCaptureGADelegate::releaseGAManager();
    // A send after the release posts nothing; the 50 ms wait gives a stray post time to show up.
    QCaptureGADelegate::sendClickAppList();
    QTest::qWait(50);
    QCOMPARE(m_server->requests().size(), before + 1);
}

void tst_QRNGAManager::shippedTableHasEveryRecorderEvent()
{
    QRNGAManager* manager = QRNGAManager::GAManager();
    // Read from the bundle folder named by the environment, not from the resources path used in
    // the tests above.
    manager->loadGAConfigureFile(qEnvironmentVariable("SONAVEX_BUNDLE_DIR") + "/Resources/projectConfig/GAConfigure.xml");
    // The shipped table holds ids 1 to 15 except 5; each entry must be enabled and named, and a
    // failure prints the offending id.
    QCOMPARE(manager->gaTable().keys(), (QList<int>{1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    for (const QRNGAInfo& info : manager->gaTable())
        QVERIFY2(info.enable && !info.name.isEmpty(), qPrintable(QString::number(info.id)));
    QRNGAManager::releaseGAManager();
}

QTEST_GUILESS_MAIN(tst_QRNGAManager)
#include "tst_QRNGAManager.moc"
