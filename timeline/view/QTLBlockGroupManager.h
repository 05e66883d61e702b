#pragma once

#include <QList>
#include <QMap>
#include <QObject>

class QMediaBlockChunk;

// The block groups of one timeline: group number to member blocks.
class QTLBlockGroupManager : public QObject
{
    Q_OBJECT

public:
    explicit QTLBlockGroupManager(QObject* parent = nullptr);
    ~QTLBlockGroupManager() override;

    void setGroupInfoList(QMap<int, QList<QMediaBlockChunk*> > groups);
};
