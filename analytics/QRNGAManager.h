#pragma once

#include "analytics/QRNGAInfo.h"

#include <QMap>
#include <QObject>

class QDomDocument;
class QRNGAThread;

// Owner of the analytics event table, its master switch and the sender thread.
// Used on the interface thread only.
class QRNGAManager : public QObject
{
public:
    static QRNGAManager* GAManager();
    // Deletes the manager and its table; the sender thread runs on, idle.
    static void releaseGAManager();

    void initGAConfig(const QString& clientId, const QString& productTitle, const QString& thirdText,
                      const QString& legacyId);
    void initGaConfigId(const QString& clientId, const QString& productTitle, const QString& thirdText,
                        const QString& measurementId, const QString& apiSecret, const QString& legacyId);
    void loadGAConfigureFile(const QString& path);
    bool isValidFile(const QString& path, QDomDocument& document);
    void sendGAInfo(int id, const QString& extra);
    void setGAEnable(bool enable) { m_enable = enable; }
    void SaveXml(const QString& path, const QDomDocument& document);

    // The loaded table, by id.
    const QMap<int, QRNGAInfo>& gaTable() const { return m_table; }
    QRNGAThread* gaThread() const { return m_thread; }

private:
    QRNGAManager() = default;
    ~QRNGAManager() override = default;
    void ensureThread();

    QRNGAThread* m_thread = nullptr;
    QMap<int, QRNGAInfo> m_table;
    bool m_enable = true;

    static QRNGAManager* s_gaMgr;
};
