/*
 * Starts a local collector in a temporary folder and points the analytics delegate at it. The test
 * then clicks the app list popup's add button and the add area's button, and hands the area a
 * dropped file. The collector must receive the three matching events in that order.
 */
#include "analytics/LocalCollector.h"
#include "analytics/QCaptureGADelegate.h"
#include "analytics/QRNWebConfig.h"
#include "capture/widgets/QAddAndDragFileWgt.h"
#include "capture/widgets/QAppListDialog.h"
#include "platform/http-request/HttpTlsPolicy.h"
#include "widgets/controls/QRNBaseButton.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// The usage events of the popup and of the add area, as a local collector receives them.
class tst_CaptureWidgetAnalytics : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode keeps QStandardPaths away from the user's real folders.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        m_server = startLocalCollector(m_dir.path());
        QVERIFY(m_server);
        QCaptureGADelegate::initGaConfigId("c", "Title", "", "G-TEST6", "secret", "");
    }

    void cleanupTestCase()
    {
        QCaptureGADelegate::releaseGAManager();
        delete m_server;
    }

    void events()
    {
        // Requests already received are counted first, so only the three new ones are read.
        const int before = m_server->requests().size();
        QAppListDialog popup;
        QSignalSpy add(&popup, &QAppListDialog::emitOnBtnAddFile);
        popup.addButton()->click();
        QCOMPARE(add.count(), 1);

        QAddAndDragFileWgt area;
        area.addButton()->click();
        QStringList dropped{m_dir.filePath("Player.app")};
        area.OnLoadTraversalFiles(dropped);

        QStringList names;
        for (const auto& request : m_server->waitForRequests(before + 3).mid(before)) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            // Only the name of the first entry in each request's events array is taken.
            names << body.value("events").toArray().at(0).toObject().value("name").toString();
        }
        QCOMPARE(names, (QStringList{"ClickAppListAdd", "EmptyBtnAddApp", "EmptyDragAddApp"}));
    }

private:
    QTemporaryDir m_dir;
    LocalWebServer* m_server = nullptr;
};

QTEST_MAIN(tst_CaptureWidgetAnalytics)
#include "tst_CaptureWidgetAnalytics.moc"
