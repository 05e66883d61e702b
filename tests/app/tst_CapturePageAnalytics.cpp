// The usage events the capture page sends, as a local collector receives them: the opened
// application list, once, when the page goes, the formats saved with, and the tag editor's
// Auto-fill.
#include "analytics/LocalCollector.h"
#include "analytics/QCaptureGADelegate.h"
#include "analytics/QRNWebConfig.h"
#include "app/QConverterBottomWgt.h"
#include "app/QConverterWidget.h"
#include "app/QRazID3SettingDlg.h"
#include "capture/widgets/QAppListButton.h"
#include "capture/widgets/QAppListDialog.h"
#include "foundation/settings/QProjectSetting.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "platform/http-request/HttpTlsPolicy.h"
#include "widgets/controls/QRNBaseButton.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// Checks the usage events that the capture page and the tag editor post, by reading them back from
// a local collector started in a temporary folder. initTestCase must run first: it installs fresh
// project settings, starts the collector and sets up the delegate before any page exists.
// cleanupTestCase releases the delegate before it deletes the collector. Each test notes how many
// requests the collector already held, acts, then reads only the newer ones through postedNames.
class tst_CapturePageAnalytics : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QRNProjectSetting::projectInstance()->setProDataConfig(new QProjectSetting);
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
        const int before = m_server->requests().size();
        {
            QConverterWidget page;
            page.show();
            page.appButton()->click();
            QVERIFY(page.appListDialog()->isVisible());
            // Two saves with the default preset: its label once.
            page.bottomWgt()->emitClickBtnSave();
            page.bottomWgt()->emitClickBtnSave();
        }
        // The inner block has destroyed the page by now, so what it sends as it goes is already
        // posted. The two saves still count as one format entry.
        QCOMPARE(postedNames(before, 2), (QStringList{"ClickAppList", "FormatSave_Format_MP3_Sas"}));
    }

    void tagEditorAutoFill()
    {
        const int before = m_server->requests().size();
        QXBAudioTagInfo edited;
        QXBAudioTagInfo recognised;
        recognised.m_title = "Recognised";
        QRazID3SettingDlg dialog;
        dialog.setAudioTagInfo(&edited, recognised);
        QRNBaseButton* autoFill = nullptr;
        // If several buttons read Auto-fill, the last one found is clicked. If none does, autoFill
        // stays null and the check below fails.
        for (QRNBaseButton* button : dialog.findChildren<QRNBaseButton*>())
            if (button->text() == QLatin1String("Auto-fill"))
                autoFill = button;
        QVERIFY(autoFill);
        autoFill->click();
        QCOMPARE(postedNames(before, 1), QStringList{"ClickID3Fill"});
    }

private:
    QStringList postedNames(int before, int count) const
    {
        QStringList names;
        // waitForRequests takes the absolute total, before plus count, and mid drops the older
        // ones. With before 3 and count 2, the names come from requests 3 and 4.
        for (const auto& request : m_server->waitForRequests(before + count).mid(before)) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            // Only the first event of each body is read. A body that is not JSON or has no events
            // gives an empty name.
            names << body.value("events").toArray().at(0).toObject().value("name").toString();
        }
        return names;
    }

    QTemporaryDir m_dir;
    LocalWebServer* m_server = nullptr;
};

QTEST_MAIN(tst_CapturePageAnalytics)
#include "tst_CapturePageAnalytics.moc"
