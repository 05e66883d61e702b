/*
 * Shows a fixed-size dialog with a close button and one note saying that trimming is unavailable,
 * while keeping the calls that hand it chunks to edit. create uses the installed factory when one
 * is set and returns a non-null dialog.
 */
#include "app/QAudioCutterDlg.h"

#include "foundation/paths/QRNProjectPath.h"
#include "frame/style/QInitCtrlStyle.h"
#include "widgets/controls/QRNBaseButton.h"

#include <QLabel>

QAudioCutterDlg::Creator QAudioCutterDlg::s_creator;

QAudioCutterDlg::QAudioCutterDlg(QWidget* parent)
    : QRNStandardDialog(parent)
{
    QInitCtrlStyle::InitBg1(this);
    setFixedSize(420, 200);
    setLogoImage(QImage());
    setTitleRect(QRect(QPoint(0, 9), QPoint(-1, 30)));
    setAlignment(Qt::AlignCenter);
    addCloseBtn(QRNProjectPath::getResourcePath(QString()) + QLatin1String("/image/btn_close.png"), true);
    setStretchPolicy(StretchNone);
    if (m_btnClose)
        connect(m_btnClose, &QRNBaseButton::clicked, this, &QAudioCutterDlg::reject);
    m_note = new QLabel(this);
    QInitCtrlStyle::InitLabel(m_note, 13, false);
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setWordWrap(true);
    retranslateUi();
}

QAudioCutterDlg::~QAudioCutterDlg() = default;

QAudioCutterDlg* QAudioCutterDlg::create(QWidget* parent)
{
    // Falls back to the plain dialog both when no creator is set and when the creator returns
    // null.
    if (s_creator) {
        if (QAudioCutterDlg* dialog = s_creator(parent))
            return dialog;
    }
    return new QAudioCutterDlg(parent);
}

void QAudioCutterDlg::setCreator(Creator creator) { s_creator = std::move(creator); }

void QAudioCutterDlg::setDlgTitle(const QString& title)
{
    QBaseDrawWidget::setDlgTitle(title);
    // Repaints at once so the new title shows.
    update();
}

void QAudioCutterDlg::setEditChunk(QCaptureMediaChunk* chunk)
{
    // Null pointers and chunks already in the list are ignored, so each chunk appears once, in the
    // order it was first given.
    if (chunk && !m_editChunks.contains(chunk))
        m_editChunks.append(chunk);
}

QList<QCaptureMediaChunk*> QAudioCutterDlg::editChunkList() const { return m_editChunks; }
// The dialog makes no navigation controls, so both enable calls have no effect.
void QAudioCutterDlg::setNextEnable(bool) {}
void QAudioCutterDlg::setPreviousEnable(bool) {}

void QAudioCutterDlg::retranslateUi()
{
    QRNStandardDialog::retranslateUi();
    if (m_note)
        m_note->setText(tr("Trimming is not available in this version."));
}

void QAudioCutterDlg::resetControlLocation()
{
    QRNStandardDialog::resetControlLocation();
    if (m_note)
        m_note->setGeometry(30, 50, width() - 60, height() - 100);
}
