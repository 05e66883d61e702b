/*
 * Routes the recorder's usage events through one shared manager held in a static pointer.
 * initGaConfigId obtains and configures the manager and loads the event configuration file from
 * the project's resource folder. Each send operation maps to a fixed event number with an optional
 * label, and releaseGAManager drops the manager. Sends made before initialization or after release
 * are skipped without notice.
 */
#include "analytics/QCaptureGADelegate.h"

#include "analytics/QRNGAManager.h"
#include "foundation/paths/QRNProjectPath.h"

QRNGAManager* QCaptureGADelegate::m_gaManager = nullptr;

QCaptureGADelegate::~QCaptureGADelegate()
{
    // Destroying any instance releases the shared manager for every caller.
    releaseGAManager();
}

void QCaptureGADelegate::initGaConfigId(const QString& clientId, const QString& productTitle, const QString& thirdText,
                                        const QString& measurementId, const QString& apiSecret, const QString& legacyId)
{
    m_gaManager = QRNGAManager::GAManager();
    m_gaManager->initGaConfigId(clientId, productTitle, thirdText, measurementId, apiSecret, legacyId);
    // Loaded after the ids are set; the file lives under projectConfig in the resource folder.
    m_gaManager->loadGAConfigureFile(QRNProjectPath::getResourcePath(QString()) + "/projectConfig/GAConfigure.xml");
}

void QCaptureGADelegate::releaseGAManager()
{
    QRNGAManager::releaseGAManager();
    // Cleared after the release, so later sends are skipped.
    m_gaManager = nullptr;
}

void QCaptureGADelegate::sendXBInfo(int id, const QString& label)
{
    if (m_gaManager)
        m_gaManager->sendGAInfo(id, label);
}

void QCaptureGADelegate::sendClickAppList() { sendXBInfo(1, QString()); }
void QCaptureGADelegate::sendClickAppListAdd() { sendXBInfo(2, QString()); }
void QCaptureGADelegate::sendEmptyBtnAddApp() { sendXBInfo(3, QString()); }
void QCaptureGADelegate::sendEmptyDrayAddApp() { sendXBInfo(4, QString()); }
// A boolean becomes a label ending in 1 or 0; e.g. merge true sends event 6 with the label
// "Merge_1".
void QCaptureGADelegate::sendCheckMerge(bool merge) { sendXBInfo(6, QStringLiteral("Merge_%1").arg(merge ? 1 : 0)); }
void QCaptureGADelegate::sendClickCut() { sendXBInfo(7, QString()); }
void QCaptureGADelegate::sendClickID3Edit() { sendXBInfo(8, QString()); }
void QCaptureGADelegate::sendClickID3Fill() { sendXBInfo(9, QString()); }
void QCaptureGADelegate::sendClickTablePlay() { sendXBInfo(10, QString()); }

void QCaptureGADelegate::sendFormatSave(const QString& formats)
{
    // An empty format list sends nothing.
    if (!formats.isEmpty())
        sendXBInfo(11, formats);
}

void QCaptureGADelegate::sendClickCmbCategories(int index) { sendXBInfo(12, QStringLiteral("Categories_%1").arg(index)); }
void QCaptureGADelegate::sendClickEnableLog(bool enable) { sendXBInfo(13, QStringLiteral("Enablelog_%1").arg(enable ? 1 : 0)); }
void QCaptureGADelegate::sendClickReminder() { sendXBInfo(14, QString()); }
void QCaptureGADelegate::sendClickPreferences() { sendXBInfo(15, QString()); }
