/*
 * Builds and runs the preferences dialog: the constructor styles the window, a tab view and the
 * bottom buttons, then callers add pages with addPreferWgt and finish with addFinishWgt. Apply
 * makes each page save and accepts; Reset All asks, then resets each page; Cancel and the close
 * button only close. Language changes retranslate everything and place the buttons again, since
 * their widths follow their text.
 */
#include "frame/preferences/QPreferencesDlg.h"

#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QRNTranslator.h"
#include "frame/preferences/QBasePreferWgt.h"
#include "frame/style/QInitCtrlStyle.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNBtnScrollTabFrame.h"
#include "widgets/controls/QRNScrollAreaWgt.h"
#include "widgets/controls/QRNScrollBar.h"
#include "widgets/controls/QRNTabScrollView.h"
#include "widgets/windows/QRNMessageBox.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFile>
#include <QKeyEvent>

namespace {
// Every dialog text is looked up under the context QObject, so the language file must hold these
// texts there.
QString tr_(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

void styleTabButton(QWidget* button)
{
    QInitCtrlStyle::InitScrollTabBtn(button);
}
}

QPreferencesDlg::QPreferencesDlg(QWidget* parent)
    : QRNStandardDialog(parent)
{
    const QString resources = QRNProjectPath::getResourcePath(QString());
    // InitBg1 applies the common dialog look first; the background image and 65-pixel corner grid
    // set next replace the ones it set.
    QInitCtrlStyle::InitBg1(this);
    setBackgroundImage(resources + QStringLiteral("/image/Preferences/bg_pre.png"), true);
    const rectSize corner{65, 65};
    setGridViewInfo(corner, corner, corner, corner);
    addCloseBtn(resources + QStringLiteral("/image/btn_close.png"), true);
    addMinBtn(resources + QStringLiteral("/image/btn_min.png"), true);
    addMaxBtn(resources + QStringLiteral("/image/btn_max.png"), true);
    setDlgTitle(tr_("Preferences"));
    setStretchPolicy(StretchNone);

    // The scroll bars made below take these area colors as their grooves, so each bar blends into
    // the area it sits in.
    m_view = new QRNTabScrollView(true, this);
    QRNTabScrollViewStyle look = m_view->getViewUiStyle();
    look.tabAreaSize = 120;
    look.tabAreaColor = QColor(46, 49, 59);
    look.contentAreaColor = QColor(39, 41, 50);
    look.separatorWidth = 0;
    m_view->setViewUiStyle(look);
    m_view->setItemPreviewHeight(0);
    m_view->show();
    auto* pageBar = new QRNScrollBar(Qt::Vertical, m_view);
    QInitCtrlStyle::InitRnScrollBar(pageBar, QColor(58, 60, 70), QColor(39, 41, 50), 2);
    m_view->setContentAreaScrollBar(pageBar, true);
    // The tab-side scroll bar, the tab button look and the spacing apply only when the tab area is
    // a QRNBtnScrollTabFrame.
    if (auto* tabs = qobject_cast<QRNBtnScrollTabFrame*>(m_view->tabAreaWgt())) {
        auto* tabBar = new QRNScrollBar(Qt::Vertical, tabs);
        QInitCtrlStyle::InitRnScrollBar(tabBar, QColor(58, 60, 70), QColor(46, 49, 59), 2);
        tabs->setScrollBar(tabBar, true);
        tabs->setInitItemWgtFun(styleTabButton);
        if (QBoxLayout* layout = tabs->scrollAreaWgt()->wgtMainLayout()) {
            layout->setContentsMargins(11, 5, 5, 5);
            layout->setSpacing(20);
        }
    }

    m_btnApply = new QRNBaseButton(this);
    QInitCtrlStyle::InitRNButton1(m_btnApply, 80, 24);
    m_btnCancel = new QRNBaseButton(this);
    QInitCtrlStyle::InitRNButton(m_btnCancel, 80, 24);
    m_btnReset = new QRNBaseButton(this);
    QInitCtrlStyle::InitRNButton(m_btnReset, 80, 24);
    connect(m_btnClose, &QRNBaseButton::clicked, this, &QPreferencesDlg::close);
    connect(m_btnCancel, &QRNBaseButton::clicked, this, &QPreferencesDlg::close);
    connect(m_btnApply, &QRNBaseButton::clicked, this, &QPreferencesDlg::OnBtnOk);
    connect(m_btnReset, &QRNBaseButton::clicked, this, &QPreferencesDlg::OnBtnResetAll);
    retranslateUi();
}

QPreferencesDlg::~QPreferencesDlg()
{
    delete m_view;
    delete m_translator;
}

// A null page is ignored; the tab takes the page's tag name as it reads now, and the last argument
// is not read.
void QPreferencesDlg::addPreferWgt(QBasePreferWgt* page, const QString& icon, bool)
{
    if (!page)
        return;
    QRN_TabItemInfo item;
    item.tabText = page->getTagName();
    item.iconPath = icon;
    item.pageWgt = page;
    m_view->addItem(item);
    m_pages << page;
}

// Call after the last addPreferWgt; it refreshes the view and shows the first tab.
void QPreferencesDlg::addFinishWgt()
{
    m_view->refreshPresetWgt();
    m_view->setCurrentIndex(0);
}

void QPreferencesDlg::retranslateUi()
{
    for (QBasePreferWgt* page : m_pages)
        page->retranslateUi();
    // Tabs are named by position, so pages must be added in this order; each label is elided to
    // its button width less 35 pixels, with the full text as tooltip when cut.
    const char* tabs[] = {"General", "Capturing", "Output"};
    for (int i = 0; i < 3; ++i) {
        auto* button = qobject_cast<QAbstractButton*>(m_view->tabAreaWgt()->getItemWgt(i));
        if (button)
            QInitCtrlStyle::InitBtnRetranslate(button, button->width() - 35, tr_(tabs[i]), true, RN_UI::CS_Button, 16);
    }
    // Not elided: a bottom button grows when its text plus 16 pixels of margin passes 80, e.g. a
    // text 70 pixels wide gives width 86.
    QInitCtrlStyle::InitBtnRetranslate(m_btnCancel, 80, tr_("Cancel"), false, RN_UI::CS_Button, 16);
    QInitCtrlStyle::InitBtnRetranslate(m_btnApply, 80, tr_("Apply"), false, RN_UI::CS_Button, 16);
    QInitCtrlStyle::InitBtnRetranslate(m_btnReset, 80, tr_("Reset All"), false, RN_UI::CS_Button, 16);
    setDlgTitle(tr_("Preferences"));
}

void QPreferencesDlg::resetControlLocation()
{
    QRNStandardDialog::resetControlLocation();
    // Reset is created after Apply and Cancel, so if it exists all three do; placement calls from
    // the base class before then stop here.
    if (!m_btnReset)
        return;
    const int W = width(), H = height();
    // Centred in a 50-pixel strip that starts 59 pixels above the bottom: height 500 and a
    // 24-pixel button give y = 441 + 13 = 454.
    m_btnApply->move(W - m_btnApply->width() - 34, H - 59 + (50 - m_btnApply->height()) / 2);
    m_btnCancel->move(m_btnApply->x() - m_btnCancel->width() - 15, H - 59 + (50 - m_btnCancel->height()) / 2);
    m_btnReset->move(34, m_btnApply->y());
    m_view->setGeometry(QRect(QPoint(9, 31), QPoint(W - 10, H - 60)));
}

void QPreferencesDlg::OnBtnOk()
{
    for (QBasePreferWgt* page : m_pages)
        page->saveSetting();
    accept();
}

void QPreferencesDlg::OnBtnResetAll()
{
    QRNMessageBox box(this);
    box.setMessageIcon(QRNMessageBox::IconQuestion);
    box.setTitle(QString());
    box.setMessage(tr_("Are you sure to reset all the settings to default?"));
    box.setMessageLayout(10);
    box.setDrawTextMaxWidth(190);
    QInitCtrlStyle::InitRNButton1(box.addButton(tr_("Yes"), 1, true), 85, 27);
    QInitCtrlStyle::InitRNButton(box.addButtonLeft(tr_("No"), 2, false), 85, 27);
    // Only Yes (1) goes on; any other result leaves every page as it was.
    if (box.exec() != 1)
        return;
    for (QBasePreferWgt* page : m_pages)
        page->resetDefault();
}

bool QPreferencesDlg::setLanguge(RN_PRO::LanguageType type)
{
    const QString file = QRNProjectPath::getResourcePath(QString()) + QStringLiteral("/Language/Translate.xml");
    if (!QFile::exists(file))
        return false;
    // Created, loaded and installed once; later calls only switch its language.
    if (!m_translator) {
        m_translator = new QRNTranslator;
        m_translator->loadFile(file);
        QApplication::installTranslator(m_translator);
    }
    m_translator->setCurLanguage(type);
    retranslateUi();
    // Retranslating changes button widths, so placement has to run afterwards.
    resetControlLocation();
    return true;
}

void QPreferencesDlg::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter are consumed here and never reach the base dialog's key handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QRNStandardDialog::keyPressEvent(event);
}

void QPreferencesDlg::paintEvent(QPaintEvent* event)
{
    QRNStandardDialog::paintEvent(event);
}
