#pragma once

#include <QThread>

// The base of the background thumbnail loaders.
class QBaseImageDataRefreshObject : public QThread
{
    Q_OBJECT

public:
    explicit QBaseImageDataRefreshObject(QObject* parent);
    ~QBaseImageDataRefreshObject() override;
};
