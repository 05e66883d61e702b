#pragma once

#include "widgets/windows/QRNWidget.h"

#include <QStringList>

// A drawn widget that takes files dropped from the desktop, expands dropped folders into the
// supported files inside them and hands the paths on in one signal.
class QXBBaseDragWgt : public QRNWidget
{
    Q_OBJECT

public:
    enum SupportImportModel { VideoModel = 1, AudioModel = 2, AppModel = 3 };

    QXBBaseDragWgt(QWidget* parent, SupportImportModel model);

    void setSupportModel(const SupportImportModel& model);
    SupportImportModel supportModel() const { return m_model; }

    // Each path followed by the supported files below it; emitted when not empty.
    QStringList OnLoadTraversalFiles(QStringList& paths);
    void addSubFolderFiles(const QString& folder, QStringList& files);
    bool IsSupportFile(const QString& path);
    bool IsSupportSuffix(const QString& suffix);

    virtual QString getSupportSuffix(SupportImportModel model);
    virtual QStringList getSupportFilters(SupportImportModel model);

signals:
    void emitLoadFiles(QStringList files);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    SupportImportModel m_model;
};
