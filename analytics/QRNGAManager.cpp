/*
 * Lazily made singleton holding the analytics event table, read from XML and keyed by id;
 * sendGAInfo copies an entry, sets its label and queues it on the sender thread, which the first
 * init call creates.
 */
#include "analytics/QRNGAManager.h"

#include "analytics/QRNGAThread.h"
#include "foundation/log/MMLog.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "foundation/xml/XmlNestingDepth.h"

#include <QDomDocument>
#include <QFile>

QRNGAManager* QRNGAManager::s_gaMgr = nullptr;

QRNGAManager* QRNGAManager::GAManager()
{
    if (!s_gaMgr)
        s_gaMgr = new QRNGAManager;
    return s_gaMgr;
}

// A later GAManager() builds a fresh manager with an empty table and no thread, so its next init
// starts another sender thread.
void QRNGAManager::releaseGAManager()
{
    delete s_gaMgr;
    s_gaMgr = nullptr;
}

void QRNGAManager::ensureThread()
{
    // Never deleted: it keeps running, idle, until the process ends.
    if (!m_thread)
        m_thread = new QRNGAThread;
}

void QRNGAManager::initGAConfig(const QString& clientId, const QString& productTitle, const QString& thirdText,
                                const QString& legacyId)
{
    ensureThread();
    m_thread->initGAConfig(clientId, productTitle, thirdText, legacyId);
}

void QRNGAManager::initGaConfigId(const QString& clientId, const QString& productTitle, const QString& thirdText,
                                  const QString& measurementId, const QString& apiSecret, const QString& legacyId)
{
    ensureThread();
    m_thread->initGaConfigId(clientId, productTitle, thirdText, measurementId, apiSecret, legacyId);
}

void QRNGAManager::loadGAConfigureFile(const QString& path)
{
    // A missing or unreadable file leaves the current table as it is; a parsed one replaces it
    // whole.
    if (!QFile::exists(path))
        return;
    QDomDocument document;
    if (!isValidFile(path, document))
        return;
    m_table.clear();
    for (QDomNode node = document.documentElement().firstChild(); !node.isNull(); node = node.nextSibling()) {
        // A node that is no element reads as an entry without attributes.
        const QDomElement element = node.toElement();
        QRNGAInfo info;
        info.id = element.attribute(QStringLiteral("id")).toInt();
        // A missing or non-numeric enable attribute reads as 0, so such an entry is disabled.
        info.enable = element.attribute(QStringLiteral("enable")).toInt() != 0;
        info.type = element.attribute(QStringLiteral("type"));
        info.name = element.attribute(QStringLiteral("name"));
        info.describe = QString::fromUtf8(element.attribute(QStringLiteral("describe")).toUtf8().constData());
        // A repeated id replaces the earlier entry.
        m_table.insert(info.id, info);
    }
}

bool QRNGAManager::isValidFile(const QString& path, QDomDocument& document)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QString error;
    // On a parse error the problem is logged and an empty ROOTITEM document is returned as valid,
    // so loading then empties the table.
    if (XmlNestingDepth::setDomContent(document, file.readAll(), &error))
        return true;
    MMLog("%s", ("[UI] " + QStringLiteral("Xml Path:%1").arg(path)).toUtf8().constData());
    MMLog("%s", ("[UI] " + error).toUtf8().constData());
    qWarning("Warning QRNGAManager::isValidFile: %s", qPrintable(path));
    document = QDomDocument();
    document.appendChild(document.createElement(QStringLiteral("ROOTITEM")));
    return true;
}

void QRNGAManager::sendGAInfo(int id, const QString& extra)
{
    // Events are dropped silently when the switch is off, the id is not in the table, or no init
    // has made the thread yet.
    if (!m_enable)
        return;
    const auto entry = m_table.constFind(id);
    if (entry == m_table.constEnd())
        return;
    QRNGAInfo info = *entry;
    info.extra = extra;
    if (m_thread)
        m_thread->addGaInfo(info);
}

void QRNGAManager::SaveXml(const QString& path, const QDomDocument& document)
{
    // The same format as the project's own settings file.
    QRNProjectSetting::SaveXml(path, document);
}
