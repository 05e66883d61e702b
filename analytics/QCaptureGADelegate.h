#pragma once

#include <QObject>

class QRNGAManager;

// The recorder's one door to usage reporting: one operation per reported user
// action, each sending a fixed event number with an optional label. Never
// instantiated.
class QCaptureGADelegate : public QObject
{
    Q_OBJECT

public:
    ~QCaptureGADelegate() override;

    static void initGaConfigId(const QString& clientId, const QString& productTitle, const QString& thirdText,
                               const QString& measurementId, const QString& apiSecret, const QString& legacyId);
    static void releaseGAManager();
    static void sendXBInfo(int id, const QString& label);

public slots:
    static void sendClickAppList();
    static void sendClickAppListAdd();
    static void sendEmptyBtnAddApp();
    static void sendEmptyDrayAddApp();
    static void sendCheckMerge(bool merge);
    static void sendClickCut();
    static void sendClickID3Edit();
    static void sendClickID3Fill();
    static void sendClickTablePlay();
    static void sendFormatSave(const QString& formats);
    static void sendClickCmbCategories(int index);
    static void sendClickEnableLog(bool enable);
    static void sendClickReminder();
    static void sendClickPreferences();

private:
    QCaptureGADelegate() = default;

    static QRNGAManager* m_gaManager;
};
