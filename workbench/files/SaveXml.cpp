/*
 * Hands the path and document unchanged to the project settings' writer.
 */
#include "workbench/files/SaveXml.h"

#include "foundation/settings/QRNProjectSetting.h"

bool SaveXml(QString path, QDomDocument doc)
{
    return QRNProjectSetting::SaveXml(path, doc);
}
