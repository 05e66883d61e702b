/*
 * Builds the frame that hosts a sub-program. Init, which the constructor does not call, first asks
 * the subclass for project info, message box setup and translucent margins, then sets the flags,
 * background, title, palette, font and title-bar buttons. Maximize and restore share one spot, and
 * resizeShow shows whichever of them fits the current state. Escape, Return and Enter are
 * swallowed, closing emits emitSubProjectClose, and the destructor saves the project settings.
 */
#include "frame/family/QSubrOutlineDialog.h"

#include "foundation/log/MMLog.h"
#include "foundation/paths/QProjectConfig.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QBaseAppConfigure.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "frame/product/QRNProductSetting.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/windows/QRNInitStyleManager.h"

#include <QKeyEvent>

QSubrOutlineDialog::QSubrOutlineDialog(QWidget* parent)
    : QRNStandardDialog(parent)
{
}

QSubrOutlineDialog::~QSubrOutlineDialog()
{
    // The settings are saved when the sub-program goes; without a configuration there is
    // nothing to save.
    if (QBaseAppConfigure* settings = QRNProjectSetting::projectInstance()->getProDataConfig())
        settings->saveValues();
    else
        MMLog("[UI] Sub-program closed without a settings configuration: nothing saved");
}

void QSubrOutlineDialog::Init()
{
    // InitProjectInfo, InitMessageBox and mainTransparentMargins are pure virtual. Init has to run
    // after construction, because during a constructor these calls would not reach the subclass.
    InitProjectInfo();
    InitMessageBox();
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    setMouseTracking(true);
    setBackgroundImage(QRNProjectPath::getResourcePath(QString()) + QStringLiteral("/image/background.png"), true);
    InitSize();
    QProjectConfig* config = QProjectConfig::getProjectConfig();
    // Dragging the window starts only within the top margin plus the configured title height.
    setMoveTopHeight(config->getTransparentMargins().top() + config->dlgTop());
    setWindowTitle(config->projectShortName());
    const QMargins margins = mainTransparentMargins();
    setTransparentW(margins.left(), margins.top(), margins.right(), margins.bottom());
    setStretchPolicy(StretchAll);
    setDlgTitle(config->projectShortName());
    setTitleRect(QRect(margins.left(), margins.top(), 0, 0));
    QBaseDrawWidget::setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    QRNProductSetting::setAutoCheckUpdate(false);
    QPalette palette = this->palette();
    palette.setBrush(QPalette::WindowText, QRNInitStyleManager::getInstance()->projectPalette().textColor);
    setPalette(palette);
    QFont font = config->font();
    font.setPixelSize(14);
    setFont(font);
    // InitBtn comes before retranslateUi so that the buttons exist to receive their tooltips.
    InitBtn();
    retranslateUi();
    setFocus();
}

void QSubrOutlineDialog::InitSize() {}

void QSubrOutlineDialog::InitBtn()
{
    const QString resources = QRNProjectPath::getResourcePath(QString());
    addCloseBtn(resources + QStringLiteral("/image/btn_close.png"), true);
    addMinBtn(resources + QStringLiteral("/image/btn_min.png"), true);
    addMaxBtn(resources + QStringLiteral("/image/btn_max.png"), true);
    addRestoreBtn(resources + QStringLiteral("/image/btn_restore.png"), true);
    connect(m_btnClose, &QRNBaseButton::clicked, this, &QSubrOutlineDialog::close);
    connect(m_btnMin, &QRNBaseButton::clicked, this, &QWidget::showMinimized);
    connect(m_btnMax, &QRNBaseButton::clicked, this, &QSubrOutlineDialog::OnMaxSize);
    connect(m_btnRestore, &QRNBaseButton::clicked, this, &QSubrOutlineDialog::OnRestoreSize);
    // The base add methods leave minimize, maximize and restore disabled; this frame enables them.
    for (QRNBaseButton* button : {m_btnMin, m_btnMax, m_btnRestore})
        button->setEnabled(true);
    // Hides whichever of maximize and restore does not fit the current size state.
    resizeShow();
}

void QSubrOutlineDialog::addRestoreBtn(const QString& image, bool visible)
{
    // Restore starts disabled like minimize and maximize; InitBtn enables it.
    titleBarButton(m_btnRestore, image, visible)->setEnabled(false);
}

void QSubrOutlineDialog::resetControlLocation()
{
    QRNStandardDialog::resetControlLocation();
    if (!m_btnRestore)
        return;
    // Restore goes where the base class puts maximize: left margin + 48, or 49 without margins.
    // The two buttons overlap, and resizeShow shows only one.
    if (isTransDlg()) {
        const QMargins m = QProjectConfig::getProjectConfig()->getTransparentMargins();
        m_btnRestore->move(m.left() + 48, m.top() + 5);
    } else {
        m_btnRestore->move(49, 6);
    }
}

void QSubrOutlineDialog::retranslateUi()
{
    // Each button may be absent, so each is checked before its tooltip is set.
    if (m_btnClose)
        m_btnClose->setToolTip(tr("Close"));
    if (m_btnMax)
        m_btnMax->setToolTip(tr("Maximize"));
    if (m_btnRestore)
        m_btnRestore->setToolTip(tr("Restore"));
    if (m_btnMin)
        m_btnMin->setToolTip(tr("Minimize"));
}

void QSubrOutlineDialog::setSubProjectTitle(QString title)
{
    setDlgTitle(title);
}

bool QSubrOutlineDialog::haveCustomTrayIcon()
{
    return false;
}

void QSubrOutlineDialog::setMainProgramInfo(QMainProgramInfo info)
{
    mainInfoChange(info);
}

void QSubrOutlineDialog::setWindowsFixed()
{
    // StretchNone stops resizing by the edges, and disabling both buttons stops maximizing. The
    // buttons stay visible.
    setStretchPolicy(StretchNone);
    if (m_btnMax)
        m_btnMax->setEnabled(false);
    if (m_btnRestore)
        m_btnRestore->setEnabled(false);
}

void QSubrOutlineDialog::resizeShow()
{
    if (m_btnMax)
        m_btnMax->setVisible(!isMaxSize());
    if (m_btnRestore)
        m_btnRestore->setVisible(isMaxSize());
}

// Maximize and restore both toggle through OnBtnMax, which then swaps the visible button.
void QSubrOutlineDialog::OnMaxSize()
{
    OnBtnMax();
}

void QSubrOutlineDialog::OnRestoreSize()
{
    OnBtnMax();
}

void QSubrOutlineDialog::OnBtnMax()
{
    QRNStandardDialog::OnBtnMax();
    resizeShow();
}

void QSubrOutlineDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape, Return and Enter are accepted here and never passed to the base handler; every other
    // key is passed on.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QRNStandardDialog::keyPressEvent(event);
    }
}

void QSubrOutlineDialog::closeEvent(QCloseEvent* event)
{
    QRNStandardDialog::closeEvent(event);
    // Emitted after the base close handling, on every close event.
    emit emitSubProjectClose();
}
