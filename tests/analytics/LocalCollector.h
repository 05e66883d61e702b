#pragma once

#include "analytics/LocalWebServer.h"
#include "analytics/QRNWebConfig.h"
#include "platform/http-request/HttpTlsPolicy.h"

#include <QDir>

// A collection host on this machine with certificates of its own, made the program's
// collection host; nullptr when it cannot start. Its log lands in `folder`.
inline LocalWebServer* startLocalCollector(const QString& folder)
{
    QString ca, cert, key;
    if (!LocalWebServer::makeTestCertificates(folder, &ca, &cert, &key))
        return nullptr;
    auto* server = new LocalWebServer(QDir(folder).filePath("log.jsonl"), folder, cert, key);
    if (!server->isRunning()) {
        delete server;
        return nullptr;
    }
    QRNWebConfig::setGaCollectHost(server->hostAndPort());
    HttpTlsPolicy::setTestCaBundle(ca);
    return server;
}
