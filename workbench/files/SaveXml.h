#pragma once

#include <QDomDocument>
#include <QString>

// Writes the document to path as UTF-8, indented by four spaces. The file is replaced only
// once the whole text is on disk: a failed save leaves the earlier file as it was.
bool SaveXml(QString path, QDomDocument doc);
