/*
 * Builds the Output page, which picks the folder exports are saved to. The chosen folder lives in
 * m_folder, set only through showFolder, which also shows a shortened form in a read-only edit;
 * saveSetting writes it to the record only when it differs from the stored, normalised path. The
 * select button asks for a folder through a replaceable chooser function or a file dialog and
 * keeps it only if a test file can be made there.
 */
#include "frame/preferences/QFolderPreferWgt.h"

#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QProjectSetting.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "frame/style/QInitCtrlStyle.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNLineEdit.h"
#include "widgets/windows/QRNMessageBox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QUrl>

// Shared by every page; while empty, the standard folder dialog is used.
QFolderPreferWgt::FolderChooser QFolderPreferWgt::s_chooser;

namespace {
QString normalised(QString path)
{
    QRNProjectPath::formatPath(path);
    return path;
}
}

QFolderPreferWgt::QFolderPreferWgt(QWidget* parent)
    : QBasePreferWgt(parent)
{
    addTitleLab(getTagName(), 12);
    const QString resources = QRNProjectPath::getResourcePath(QString());
    m_labFolder = new QLabel(this);
    QInitCtrlStyle::InitLabel(m_labFolder, 12, false);
    m_editPath = new QRNLineEdit(this);
    QInitCtrlStyle::InitLineEdit(m_editPath, 215, 22);
    QInitCtrlStyle::InitFont(m_editPath, 12, false);
    m_editPath->setReadOnly(true);
    m_editPath->setBackgroundImage(resources + QStringLiteral("/image/Preferences/edit_path.png"));
    m_editPath->setBtnMode(false);
    m_btnSelect = new QRNBaseButton(this);
    m_btnSelect->setButtonImage(resources + QStringLiteral("/image/Preferences/btn_selFolder.png"), false);
    m_btnOpen = new QRNBaseButton(this);
    m_btnOpen->setButtonImage(resources + QStringLiteral("/image/Preferences/btn_open.png"), false);
    m_btnOpen->hide();
    connect(m_btnSelect, &QRNBaseButton::clicked, this, &QFolderPreferWgt::OnChangePath);
    connect(m_btnOpen, &QRNBaseButton::clicked, this, &QFolderPreferWgt::OnOpenLocationDir);

    // Without a settings record m_folder stays empty.
    if (QProjectSetting* s = projectSettings())
        showFolder(normalised(s->s_default_export_path));
    retranslateUi();
}

void QFolderPreferWgt::setFolderChooser(FolderChooser chooser)
{
    // Passing an empty function brings back the file dialog.
    s_chooser = std::move(chooser);
}

QString QFolderPreferWgt::getTagName()
{
    return trText("Output");
}

int QFolderPreferWgt::getWgtHeight()
{
    return 300;
}

void QFolderPreferWgt::showFolder(const QString& folder)
{
    m_folder = folder;
    // Both ends of a long path say the most: the cut is in its middle, the whole path in the tip.
    const QFontMetrics metrics(m_editPath->font());
    m_editPath->setText(metrics.elidedText(folder, Qt::ElideMiddle, m_editPath->textArea().width()));
    m_editPath->setToolTip(folder);
    // Cursor at 0 keeps the start of the text in view.
    m_editPath->setCursorPosition(0);
}

void QFolderPreferWgt::retranslateUi()
{
    QBasePreferWgt::retranslateUi();
    m_btnSelect->setToolTip(trText("Select output path"));
    m_btnOpen->setToolTip(trText("Open Folder"));
    m_labFolder->setText(trText("Output folder:"));
    resetControlLocation();
}

void QFolderPreferWgt::OnChangePath()
{
    const QString caption = trText("Save to");
    const QString chosen = s_chooser ? s_chooser(this, caption, m_folder)
                                     : QFileDialog::getExistingDirectory(this, caption, m_folder, QFileDialog::ShowDirsOnly);
    // Cancelling yields an empty string, which leaves the folder unchanged.
    if (chosen.isEmpty())
        return;
    const QString folder = normalised(chosen);
    // A folder where no test file can be made is dropped without a message and the old one stays.
    if (isWritableDir(folder))
        showFolder(folder);
}

void QFolderPreferWgt::OnOpenLocationDir()
{
    const QString folder = m_folder;
    // A missing folder gets an error box instead of being opened.
    if (!QDir(folder).exists()) {
        QRNMessageBox box(this);
        box.setMessageIcon(QRNMessageBox::IconError);
        box.setTitle(QString());
        box.setMessage(trText("Invalid path"));
        box.setMessageLayout(10);
        box.setDrawTextMaxWidth(190);
        QInitCtrlStyle::InitRNButton1(box.addButton(trText("OK"), 1, true), 155, 27);
        box.exec();
        return;
    }
    // A local-file address: "file:///" in front of an absolute path would make four slashes.
    QString path = folder;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QFolderPreferWgt::saveSetting()
{
    QProjectSetting* s = projectSettings();
    // Both sides are normalised, so a stored path that differs only in form counts as unchanged.
    if (!s || normalised(s->s_default_export_path) == m_folder)
        return;
    s->s_default_export_path = m_folder;
    emit emitPathChange();
}

void QFolderPreferWgt::resetDefault()
{
    // The documents folder's Converted subfolder, only shown here; saveSetting stores it.
    showFolder(normalised(QRNProjectPath::getDocumentPath(QString(), QString()) + QStringLiteral("/Converted")));
}

void QFolderPreferWgt::resetControlLocation()
{
    QBasePreferWgt::resetControlLocation();
    if (!m_btnOpen)
        return;
    m_labFolder->adjustSize();
    // The label sits 30 pixels below the title, the edit centred on it, the select button against
    // the edit's right edge and the hidden open button 15 pixels further.
    m_labFolder->move(30, m_titleLab->geometry().bottom() + 30);
    m_editPath->move(m_labFolder->geometry().right() + 8,
                     m_labFolder->y() + m_labFolder->height() / 2 - m_editPath->height() / 2);
    const int centre = m_editPath->y() + m_editPath->height() / 2;
    m_btnSelect->move(m_editPath->geometry().right(), centre - m_btnSelect->height() / 2);
    m_btnOpen->move(m_btnSelect->geometry().right() + 15, centre - m_btnOpen->height() / 2);
}
