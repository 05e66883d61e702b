#include "workbench/files/SaveXml.h"

#include <QSaveFile>
#include <QTextStream>
#include <QtDebug>

bool SaveXml(QString path, QDomDocument doc)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("error::ParserXML->writeOperateXml->file.open\n");
        return false;
    }
    QTextStream stream(&file);
    stream.reset();
    stream.setCodec("utf-8");
    doc.save(stream, 4);
    stream.flush();
    if (stream.status() != QTextStream::Ok || !file.commit()) {
        qWarning("error::ParserXML->writeOperateXml->file.commit: %s\n", qUtf8Printable(file.errorString()));
        return false;
    }
    return true;
}
