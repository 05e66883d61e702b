/*
 * Runs the bar under the capture list. It follows the format subject to show the current preset on
 * the format button, and it pops up a format picker above that button, made only when first
 * opened. The capture action state switches Save, Stop, the merge box and the format button on and
 * off. Save and Stop clicks are forwarded as signals, and the merge box only reports its clicks to
 * analytics. No picker can exist until setFormatMgr has given a manager. The picker's open mark is
 * kept in step across button clicks, the picker's own hide notice and its Hide events.
 */
#include "app/QConverterBottomWgt.h"

#include "analytics/QCaptureGADelegate.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "formats/manager/QRNFormatManager.h"
#include "formats/picker/InitFormatStyle.h"
#include "formats/picker/QCategoryWgt.h"
#include "formats/picker/QMainFileTypeWgt.h"
#include "formats/picker/QMainFormatDlg.h"
#include "formats/records/QFEBaseChunk.h"
#include "formats/records/QFEListStyleUi.h"
#include "frame/style/QInitCtrlStyle.h"
#include "media/analysis/QXBFormatSettingSubject.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNCheckBox.h"

#include <QCursor>
#include <QLabel>

namespace {

constexpr int kFormatWidth = 197;
constexpr int kFormatHeight = 32;
constexpr int kButtonWidth = 80;

} // namespace

QConverterBottomWgt::QConverterBottomWgt(QWidget* parent)
    : QRNWidget(parent)
{
    setBackgrounColor(Qt::transparent);
    setFocusPolicy(Qt::ClickFocus);
    // Init comes first because retranslateUi and InitCtrl use the controls it makes.
    Init();
    retranslateUi();
    InitCtrl();
}

QConverterBottomWgt::~QConverterBottomWgt()
{
    // The QPointer is null once the manager has been deleted; then there is no subject left to
    // leave.
    if (m_formatMgr && m_formatMgr->fromatObserverSubject())
        m_formatMgr->fromatObserverSubject()->detach(this);
    // The picker is made without a parent, so it is deleted here.
    deletePicker();
}

void QConverterBottomWgt::Init()
{
    m_label = new QLabel(this);
    QInitCtrlStyle::InitLabel(m_label, 12, false);

    m_btnFormat = new QRNBaseButton(this);
    QInitCtrlStyle::InitFont(m_btnFormat, 12, false);
    m_btnFormat->setButtonImage(QRNProjectPath::getResourcePath("/image/common/cmb_common.png"), true);
    m_btnFormat->setFixedSize(kFormatWidth, kFormatHeight);
    m_btnFormat->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // With kFormatWidth 197, the text spans x 10 to 174 and the arrow icon x 176 to 196.
    m_btnFormat->setTextRect(QRect(QPoint(10, 0), QPoint(kFormatWidth - 1 - 22, kFormatHeight - 1)));
    m_btnFormat->setBtnIcon(QRNProjectPath::getResourcePath("/image/format/format_arrow.png"));
    m_btnFormat->setIconBtnMode(true);
    m_btnFormat->setIconRect(QRect(QPoint(kFormatWidth - 21, 0), QPoint(kFormatWidth - 1, kFormatHeight - 1)));
    m_btnFormat->setTextColor(Qt::white, Qt::white, Qt::white, QColor(109, 109, 129));

    m_btnSave = new QRNBaseButton(this);
    m_btnStop = new QRNBaseButton(this);
    // Save and Stop share size and image. They are placed at the same spot, and the action state
    // shows one of them at a time.
    for (QRNBaseButton* button : {m_btnSave, m_btnStop}) {
        QInitCtrlStyle::InitRNButton1(button, kButtonWidth, 25);
        button->setButtonImage(QRNProjectPath::getResourcePath("/image/MainWgt/btn_save.png"), true);
    }

    m_checkMerge = new QRNCheckBox(this);
    QInitCtrlStyle::InitCheckBoxHasDisabledState(m_checkMerge);

    m_btnStop->hide();
    // Save stays disabled until updateToAction reports recordings waiting.
    m_btnSave->setEnabled(false);
}

void QConverterBottomWgt::InitCtrl()
{
    connect(m_btnFormat, &QRNBaseButton::clicked, this, &QConverterBottomWgt::OnBtnFormat);
    connect(m_checkMerge, &QRNCheckBox::clicked, this, &QConverterBottomWgt::OnCheckMerge);
    connect(m_btnSave, &QRNBaseButton::clicked, this, &QConverterBottomWgt::emitClickBtnSave);
    connect(m_btnStop, &QRNBaseButton::clicked, this, &QConverterBottomWgt::emitClickBtnStop);
}

void QConverterBottomWgt::setFormatMgr(QRNFormatManager* manager)
{
    // A null manager is ignored, and any earlier manager stays in use.
    if (!manager)
        return;
    m_formatMgr = manager;
    QXBFormatSettingObserver::setSubject(manager->fromatObserverSubject());
    if (manager->fromatObserverSubject())
        manager->fromatObserverSubject()->attach(this);
    // Shows the new manager's current format at once, without waiting for a change notice.
    updatedFormatInfoUi();

    // Any picker was built for the previous manager, so the next open builds one for this manager.
    // retranslateUi then redoes the texts and the layout.
    deletePicker();
    retranslateUi();
}

// Made when it is first opened: the window is drawn before anyone picks a format.
QMainFormatDlg* QConverterBottomWgt::formatPicker()
{
    // Returns the existing picker, or null while no manager is set.
    if (m_formatDlg || !m_formatMgr)
        return m_formatDlg;
    // Having no parent makes it a top-level window that can extend beyond this bar; deletePicker
    // ends its life.
    m_formatDlg = new QMainFormatDlg(m_formatMgr, nullptr);
    QInitCtrlStyle::InitBg1(m_formatDlg);
    Qt::WindowFlags flags = m_formatDlg->windowFlags();
    // Clears the window-type bits, then sets plain Window and frameless, so it becomes a frameless
    // top-level window rather than a dialog.
    flags &= ~(Qt::Dialog | Qt::Window | Qt::FramelessWindowHint);
    m_formatDlg->setWindowFlags(flags | Qt::Window | Qt::FramelessWindowHint);
    m_formatDlg->setBackgroundImage(QRNProjectPath::getResourcePath("/image/format/format_dlg.png"), true);
    QFEListStyleUi look;
    look.dlgMargins = QMargins(9, 8, 8, 8);
    look.lineColor = Qt::transparent;
    m_formatDlg->setListStyleUi(look);
    m_formatDlg->setLeftWgtWidth(130);
    m_formatDlg->setTopWgtHeight(34);
    if (QBaseFormatView* mediaTypes = m_formatDlg->fileTypeWgt()) {
        mediaTypes->setBackgroundImage(QRNProjectPath::getResourcePath("/image/format/left_bg.png"), false);
        if (auto* pane = dynamic_cast<QMainFileTypeWgt*>(mediaTypes))
            pane->setEditMargins(QMargins(4, 6, 4, 30));
    }
    m_formatDlg->setFixedSize(486, 333);
    InitFormatList(m_formatDlg);
    connect(m_formatDlg, &QMainFormatDlg::emitHidePopup, this, &QConverterBottomWgt::OnFormatHidePopup);
    // The filter watches its Hide events to keep the open mark right when it closes by itself.
    m_formatDlg->installEventFilter(this);
    // Applies the language-dependent widths now, since retranslateUi skipped them while there was
    // no picker.
    retranslatePicker();
    return m_formatDlg;
}

void QConverterBottomWgt::deletePicker()
{
    // A picker being deleted hides, and is no picker any more when it does.
    if (m_formatDlg)
        m_formatDlg->removeEventFilter(this);
    // Deleting null does nothing, so with no picker this only clears the pointer.
    delete m_formatDlg;
    m_formatDlg = nullptr;
}

bool QConverterBottomWgt::getCheckMerge() const { return m_checkMerge->isChecked(); }

void QConverterBottomWgt::OnBtnFormat()
{
    if (!formatPicker())
        return;
    // OnFormatHidePopup leaves the mark set only for a press inside this button. A set mark here
    // therefore means this click is what hid the picker.
    if (m_formatDlg->isShowPopup()) {
        // The click that made the picker hide itself: it only closes.
        m_formatDlg->setIsShowPopup(false);
        return;
    }
    m_formatDlg->setShowLosslessMsg(false);
    const QPoint topLeft = m_btnFormat->mapToGlobal(QPoint(0, 0));
    // Places the picker above the button: it starts 8 pixels further left, and its bottom 4 pixels
    // overlap the button's top.
    m_formatDlg->move(topLeft.x() - 8, topLeft.y() - m_formatDlg->height() + 4);
    m_formatDlg->setIsShowPopup(true);
    m_formatDlg->show();
}

void QConverterBottomWgt::OnFormatHidePopup()
{
    if (!m_formatDlg)
        return;
    // The strict comparisons count the button's outermost pixels as outside.
    const QRect button(m_btnFormat->mapToGlobal(QPoint(0, 0)), m_btnFormat->size());
    const QPoint mouse = QCursor::pos();
    const bool inside = mouse.x() > button.left() && mouse.x() < button.right() && mouse.y() > button.top()
                        && mouse.y() < button.bottom();
    // A hide caused by a press outside the button clears the mark. A press on the button keeps the
    // mark, so OnBtnFormat treats that press as a close.
    if (!inside)
        m_formatDlg->setIsShowPopup(false);
    // The picker is still visible when it announces that it will hide. Recording that tells the
    // Hide filter to leave the mark alone.
    m_pickerHidesItself = m_formatDlg->isVisible();
}

bool QConverterBottomWgt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_formatDlg && event->type() == QEvent::Hide) {
        // A preset chosen or Escape closes the picker with no click on the format button to
        // follow: the next click must open it.
        if (!m_pickerHidesItself)
            m_formatDlg->setIsShowPopup(false);
        // Reset after every hide, so a later unannounced hide is treated as one.
        m_pickerHidesItself = false;
    }
    // All events, and events of other objects, still pass on to the base filter.
    return QRNWidget::eventFilter(watched, event);
}

void QConverterBottomWgt::OnCheckMerge(bool checked)
{
    QCaptureGADelegate::sendCheckMerge(checked);
}

QString QConverterBottomWgt::formatText(const QXBFormatInfo& info)
{
    QString quality;
    // A source-matching preset shows "Automatic". A custom preset shows its own encoder name as it
    // is, and a built-in one shows the translated name after the media type and a space.
    if (info.m_sameFormatAsSource)
        quality = tr("Automatic");
    else if (info.m_category == QLatin1String("Custom"))
        quality = info.m_encoderName;
    else
        quality = QFEBaseChunk::getTranslateText(info.m_encoderName);
    return info.m_mediaType + QLatin1Char(' ') + quality;
}

void QConverterBottomWgt::updatedFormatInfoUi()
{
    const QString text = formatText(getFormatInfo());
    m_btnFormat->setText(text);
    m_btnFormat->setToolTip(text);
}

void QConverterBottomWgt::updateToAction()
{
    // Idle and Capturing disable Save, and WaitingSave enables it. Saving swaps Save for Stop and
    // locks the format button and merge box. Any other action value leaves the controls as they
    // are.
    switch (getActionType()) {
    case Sonavex::Idle:
    case Sonavex::Capturing:
        m_btnFormat->setEnabled(true);
        m_btnSave->show();
        m_btnSave->setEnabled(false);
        m_btnStop->hide();
        m_btnStop->setEnabled(false);
        m_checkMerge->setEnabled(true);
        break;
    case Sonavex::WaitingSave:
        m_btnFormat->setEnabled(true);
        m_btnSave->show();
        m_btnSave->setEnabled(true);
        m_btnStop->hide();
        m_btnStop->setEnabled(true);
        m_checkMerge->setEnabled(true);
        break;
    case Sonavex::Saving:
        m_btnFormat->setEnabled(false);
        m_btnSave->hide();
        m_btnSave->setEnabled(false);
        m_btnStop->show();
        m_btnStop->setEnabled(true);
        m_checkMerge->setEnabled(false);
        break;
    default:
        break;
    }
}

void QConverterBottomWgt::retranslateUi()
{
    m_label->setText(tr("Format:"));
    m_checkMerge->setText(tr("Merge all into one file"));
    QInitCtrlStyle::InitBtnRetranslate(m_btnSave, kButtonWidth, tr("Save"), false, RN_UI::CS_Button, 16);
    QInitCtrlStyle::InitBtnRetranslate(m_btnStop, kButtonWidth, tr("Stop"), false, RN_UI::CS_Button, 16);
    // The button text comes before the layout, because the label width changes with the language
    // and the format button is placed right after the label.
    retranslatePicker();
    updatedFormatInfoUi();
    resetControlLocation();
}

void QConverterBottomWgt::resetControlLocation()
{
    QRNWidget::resetControlLocation();
    // Returns early until Init has run; m_checkMerge is the last control Init makes.
    if (!m_checkMerge)
        return;
    const int W = width(), H = height();
    m_btnSave->move(W - 25 - m_btnSave->width(), (H - m_btnSave->height()) / 2);
    m_btnStop->move(W - 25 - m_btnStop->width(), (H - m_btnStop->height()) / 2);
    m_label->adjustSize();
    m_label->move(16, (H - m_label->height()) / 2);
    // The controls follow one another from the left: the label, a 10-pixel gap, the format button,
    // a 30-pixel gap and the merge box, each centred vertically.
    m_btnFormat->move(m_label->geometry().right() + 1 + 10, (H - m_btnFormat->height()) / 2);
    m_checkMerge->adjustSize();
    m_checkMerge->move(m_btnFormat->geometry().right() + 1 + 30, (H - m_checkMerge->height()) / 2);
}

void QConverterBottomWgt::retranslatePicker()
{
    if (!m_formatDlg)
        return;
    m_formatDlg->retranslateUi();
    if (QCategoryWgt* categories = m_formatDlg->categoryWgt()) {
        // English and Chinese use 85-pixel category items. German gets 116, and every other
        // language gets 100.
        switch (QRNProjectSetting::getLanguageType()) {
        case RN_PRO::English:
        case RN_PRO::Chinese:
            categories->setItemWidth(85);
            break;
        case RN_PRO::German:
            categories->setItemWidth(116);
            break;
        default:
            categories->setItemWidth(100);
            break;
        }
    }
}
