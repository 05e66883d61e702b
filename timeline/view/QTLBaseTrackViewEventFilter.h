#pragma once

#include <QObject>
#include <QString>

class QMediaBlockChunk;

// The base of the event filters on the track view's viewport. The view is the filter's
// parent and deletes it.
class QTLBaseTrackViewEventFilter : public QObject
{
    Q_OBJECT

public:
    explicit QTLBaseTrackViewEventFilter(QWidget* trackView);
    ~QTLBaseTrackViewEventFilter() override;

    // Installs the filter on the view's viewport, so that it sees events before the view.
    void InstallEventFilter();

    virtual void reRefresh();
    virtual void setDragAcceptFormat(QString format);
    virtual QString dragAcceptFormat();

public slots:
    virtual void deletedBlockChunk(QMediaBlockChunk* block, bool released);

private:
    QString m_dragAcceptFormat;
};
