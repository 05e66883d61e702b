#pragma once

#include "capture/targets/QAppItem.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The user's capture targets in "AppList.xml", and where the well-known
// players and browsers are installed.
//
//   <AppList>
//       <Item appPath="..." appId="..." appName="..." appIcon="..." default="1"/>
//   </AppList>
class QAppList
{
public:
    QAppList();
    ~QAppList();

    // Appends one entry per "Item" of the file; an icon file that is gone is
    // made again. False, with `items` untouched, when the file is missing or
    // no XML.
    bool read(const QString& path, QVector<QAppItem>& items);
    // Replaces the file with the entries that have an application path.
    bool save(const QString& path, const QVector<QAppItem>& items);

    // The installed path of the well-known application with that bundle file
    // name (or Windows program name), letter case ignored; empty when the
    // name is none of theirs or the application is not installed.
    QString getDefaultAppPath(const QString& name);
    // The installed well-known applications, in the table's order.
    QStringList getDefaultAppPath();
};
