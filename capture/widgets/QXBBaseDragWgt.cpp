/*
 * Accepts dropped file lists and expands them by import model. dropEvent turns the URLs into local
 * paths and passes them to OnLoadTraversalFiles, which appends each path and, for folders, the
 * supported files found below it, then emits emitLoadFiles. The model picks the suffix list used
 * by both the directory filters and the per-file check.
 */
#include "capture/widgets/QXBBaseDragWgt.h"

#include "analytics/QCaptureGADelegate.h"

#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

QXBBaseDragWgt::QXBBaseDragWgt(QWidget* parent, SupportImportModel model)
    : QRNWidget(parent)
    , m_model(model)
{
    setAcceptDrops(true);
}

void QXBBaseDragWgt::setSupportModel(const SupportImportModel& model)
{
    m_model = model;
}

QString QXBBaseDragWgt::getSupportSuffix(SupportImportModel model)
{
    switch (model) {
    case VideoModel:
        // Each pattern ends in a semicolon, which IsSupportSuffix relies on to match whole
        // suffixes.
        return QStringLiteral("*.avi; *.mp4; *.m4v; *.3gp; *.3g2; *.wmv; *.asf; *.mpg; *.mpeg; *.ts; *.m2ts; *.rm; "
                              "*.rmvb; *.mov; *.ogv; *.ogm; *.oga;");
    case AudioModel:
        return QStringLiteral("*.mp3; *.m4a; *.aac; *.ac3; *.ogg; *.aiff; *.ape; *.flac; *.wav; *.wma; *.m4b; "
                              "*.m4p; *.m4r; *.mka; *.au;");
    case AppModel:
        return QStringLiteral(".app;");
    }
    return QString();
}

QStringList QXBBaseDragWgt::getSupportFilters(SupportImportModel model)
{
    // Drops the semicolons, then splits on spaces: "*.avi; *.mp4;" becomes *.avi and *.mp4.
    return getSupportSuffix(model).remove(QLatin1Char(';')).split(QLatin1Char(' '));
}

bool QXBBaseDragWgt::IsSupportFile(const QString& path)
{
    // The suffix runs from the last dot: "clip.final.MP4" gives ".MP4", which is matched as
    // ".mp4;".
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    return IsSupportSuffix(path.mid(dot));
}

bool QXBBaseDragWgt::IsSupportSuffix(const QString& suffix)
{
    return getSupportSuffix(m_model).contains(suffix.toLower() + QLatin1Char(';'));
}

void QXBBaseDragWgt::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        event->acceptProposedAction();
    else
        event->ignore();
}

void QXBBaseDragWgt::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    QStringList paths;
    for (const QUrl& url : urls)
        paths.append(url.toLocalFile());
    OnLoadTraversalFiles(paths);
    QRNWidget::dropEvent(event);
}

QStringList QXBBaseDragWgt::OnLoadTraversalFiles(QStringList& paths)
{
    QStringList files;
    if (paths.isEmpty())
        return files;
    for (const QString& path : paths) {
        files.append(path);
        addSubFolderFiles(path, files);
    }
    if (!files.isEmpty())
        emit emitLoadFiles(files);
    // Sent whenever the input is not empty, whether or not any file was found.
    QCaptureGADelegate::sendEmptyDrayAddApp();
    return files;
}

void QXBBaseDragWgt::addSubFolderFiles(const QString& folder, QStringList& files)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    // Links are not followed, so a link back to a parent cannot make the walk endless.
    QDirIterator it(folder, getSupportFilters(m_model), QDir::Files | QDir::NoSymLinks | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // Each hit of the directory filters is checked again against the suffix list and then
        // added as an absolute path.
        if (IsSupportFile(file))
            files.append(QFileInfo(file).absoluteFilePath());
    }
}
