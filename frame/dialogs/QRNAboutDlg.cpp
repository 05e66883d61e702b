#include "frame/dialogs/QRNAboutDlg.h"

#include "analytics/QRNWebConfig.h"
#include "foundation/log/MMLog.h"
#include "foundation/paths/QProjectConfig.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/windows/QRNInitStyleManager.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QUrl>

namespace {
const char kProductTitle[] = "Orvantix Sonavex";
const char kVersion[] = "2.1.0";
const char kCompany[] = "Orvantix";
}

QRNAboutDlg::QRNAboutDlg(QWidget* parent)
    : QRNStandardDialog(parent)
    , m_labTitle(new QLabel(this))
    , m_labVersion(new QLabel(this))
    , m_labNotice(new QLabel(this))
    , m_labLink(new QLabel(this))
    , m_labVisit(new QLabel(this))
    , m_labSide(new QLabel(this))
{
    // Both values must be set before InitCtrl, whose updateLink and updateNotice calls build their
    // texts from them.
    m_homeUrl = QRNWebConfig::makerHomeUrl();
    m_companyName = QString::fromLatin1(kCompany);
    Init();
    InitCtrl();
    setStretchPolicy(StretchNone);
    // The dialog owns this pixmap and deletes it in its destructor; paintEvent draws nothing when
    // the image file could not be loaded.
    m_icon = new QPixmap(QRNProjectPath::getResourcePath(QString()) + QStringLiteral("/image/common/icon600x600.png"));
}

QRNAboutDlg::~QRNAboutDlg()
{
    delete m_icon;
}

void QRNAboutDlg::Init()
{
    QRNInitStyleManager::InitStyle(this, RN_UI::CS_Window, QStringLiteral("RNABOUT_DLG"), QStringLiteral("QRNAboutDlg"));
    setDlgTitle(tr("About"));
    const QMargins m = QProjectConfig::getProjectConfig()->getTransparentMargins();
    // The content area is always 400 by 240, with the transparent margins added around it: margins
    // of 10 on each side give a 420 by 260 window.
    setFixedSize(m.left() + m.right() + 400, m.top() + m.bottom() + 240);
}

void QRNAboutDlg::InitCtrl()
{
    const QString resources = QRNProjectPath::getResourcePath(QString());
    addCloseBtn(resources + QStringLiteral("/image/btn_close.png"), true);
    connect(m_btnClose, &QRNBaseButton::clicked, this, &QRNAboutDlg::close);
    addMinBtn(resources + QStringLiteral("/image/btn_min.png"), true);
    addMaxBtn(resources + QStringLiteral("/image/btn_max.png"), true);

    for (QLabel* label : {m_labTitle, m_labVersion, m_labNotice, m_labLink, m_labVisit, m_labSide})
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_labLink->setGeometry(120, 150, 171, 21);

    m_labVersion->setText(QStringLiteral("%1 %2").arg(tr("Version"), QString::fromLatin1(kVersion)));
    m_labTitle->setText(QString::fromLatin1(kProductTitle));
    m_labTitle->adjustSize();
    m_labSide->setText(QString());
    updateNotice();
    m_labVisit->setText(tr("Visit:"));
    m_labVisit->adjustSize();
    m_labVisit->resize(m_labVisit->width(), 21);
    updateLink();

    // Sizes in the desktop's points of the original look, which are pixels: at 96 dots per
    // inch 15 points would run the title into the version line below it.
    QFont font = m_labTitle->font();
    font.setFamily(QProjectConfig::getProjectConfig()->font().family());
    font.setPixelSize(15);
    m_labTitle->setFont(font);
    m_labTitle->adjustSize();
    font.setPixelSize(13);
    m_labVersion->setFont(font);
    m_labVisit->setFont(font);
    m_labLink->setFont(font);
    if (QRNProjectSetting::getLanguageType() == RN_PRO::French) {
        const QFont project = QProjectConfig::getProjectConfig()->font();
        // pixelSize() is -1 for a font sized in points, so QFontInfo supplies the resolved size
        // instead: a 12-pixel project font gives the notice 10 pixels.
        const int projectPixels = project.pixelSize() > 0 ? project.pixelSize() : QFontInfo(project).pixelSize();
        font.setPixelSize(projectPixels - 2);
        m_labNotice->setFont(font);
    }
    // The wording is the translator's: the notice shows whole in every language.
    m_labNotice->adjustSize();

    for (QLabel* label : {m_labTitle, m_labVersion, m_labVisit, m_labLink, m_labNotice})
        setLabelStyle(*label);
    connect(m_labLink, &QLabel::linkActivated, this, &QRNAboutDlg::OnClickHome);
}

void QRNAboutDlg::setHomeUrl(const QString& url)
{
    m_homeUrl = url;
    updateLink();
}

void QRNAboutDlg::setCompanyName(const QString& name)
{
    m_companyName = name;
    updateNotice();
}

void QRNAboutDlg::updateLink()
{
    const QString color = QRNInitStyleManager::getInstance()->projectPalette().linkColor.name();
    const QString address = m_homeUrl.toHtmlEscaped();
    // The escaped address serves as both the href and the visible text, so an '&' or '<' in it
    // cannot break the markup.
    m_labLink->setText(QStringLiteral("<style> a {text-decoration: 1} </style> <a style='color: %1;' href = %2> %3</a>")
                           .arg(color, address, address));
    // Without a home page the line would read "Visit:" and nothing.
    m_labVisit->setHidden(m_homeUrl.isEmpty());
    m_labLink->setHidden(m_homeUrl.isEmpty());
}

void QRNAboutDlg::updateNotice()
{
    // Each call resizes the label to fit the new text, since the company name can change after
    // construction.
    m_labNotice->setText(tr("Copyright © %1 %2. All rights reserved.").arg(QRNWebConfig::copyrightYear(), m_companyName));
    m_labNotice->adjustSize();
}

void QRNAboutDlg::setLabelStyle(QLabel& label)
{
    QPalette palette = label.palette();
    palette.setBrush(QPalette::WindowText, QRNInitStyleManager::getInstance()->projectPalette().textColor);
    label.setPalette(palette);
}

void QRNAboutDlg::OnClickHome(const QString&)
{
    if (m_homeUrl.isEmpty()) {
        MMLog("[UI] About: no home page is configured");
        return;
    }
    // TolerantMode accepts common slips in a configured address, such as unescaped spaces, instead
    // of rejecting it.
    QDesktopServices::openUrl(QUrl(m_homeUrl, QUrl::TolerantMode));
}

void QRNAboutDlg::resetControlLocation()
{
    QRNStandardDialog::resetControlLocation();
    if (!m_labTitle)
        return;
    m_labTitle->move(140, 80);
    // The side label starts 5 pixels past the title's right edge: a 60-pixel title at x 140 places
    // it at x 205.
    m_labSide->move(m_labTitle->width() + 145, 78);
    m_labVersion->setGeometry(140, 100, 300, 20);
    m_labVisit->move(50, 150);
    m_labVisit->adjustSize();
    // The height is pinned to 21 after adjustSize, so "Visit:" and the link share one line.
    m_labVisit->resize(m_labVisit->width(), 21);
    // The link starts 4 pixels past the right edge of "Visit:": a 40-pixel label at x 50 gives 50
    // + 40 - 1 + 5 = 94.
    m_labLink->move(m_labVisit->x() + m_labVisit->width() - 1 + 5, 150);
    m_labNotice->move(50, 180);
}

void QRNAboutDlg::paintEvent(QPaintEvent* event)
{
    QRNStandardDialog::paintEvent(event);
    if (!m_icon || m_icon->isNull())
        return;
    QPainter painter(this);
    // The image is scaled to fit a 70 by 70 box, keeping its aspect ratio, so the 600 by 600 icon
    // becomes 70 by 70 and ends just before the title at x 140.
    painter.drawPixmap(50, 61, m_icon->scaled(70, 70, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
