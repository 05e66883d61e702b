/*
 * Builds a small frameless, see-through window with a spinning indicator on an image panel, and
 * signals its owner shortly after each time it appears. InitBtn makes the panel, a hidden label
 * and the indicator. showEvent centres them and starts a timer that fires once.
 */
#include "app/QACWaitDlg.h"

#include "foundation/paths/QRNProjectPath.h"
#include "frame/style/QInitCtrlStyle.h"
#include "widgets/controls/QProgressIndicator.h"
#include "widgets/windows/QRNWidget.h"

#include <QKeyEvent>
#include <QLabel>

namespace {
const int kSide = 75;
const int kSpinner = 40;
}

QACWaitDlg::QACWaitDlg(QWidget* parent)
    : QRNStandardDialog(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setBackgrounColor(Qt::transparent);
    InitBtn();
    // A plain frameless window: no dialog decorations from the window manager.
    setWindowFlags((windowFlags() & ~(Qt::Dialog | Qt::FramelessWindowHint)) | Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(kSide, kSide);
}

void QACWaitDlg::Init()
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setBackgrounColor(Qt::transparent);
    InitBtn();
}

void QACWaitDlg::InitBtn()
{
    // Deleting the old panel also deletes the label and indicator made as its children, so calling
    // Init again rebuilds all three.
    delete m_panel;
    m_panel = new QRNWidget(this);
    m_panel->setBackgroundImage(QRNProjectPath::getResourcePath(QString()) + QStringLiteral("/image/common/bg_4.png"), true);

    m_label = new QLabel(m_panel);
    QInitCtrlStyle::InitLabel(m_label, 13, false);
    QInitCtrlStyle::InitPalette(m_label, QPalette::WindowText, Qt::white);
    m_label->setText(tr("Loading..."));
    m_label->adjustSize();
    m_label->hide();

    m_indicator = new QProgressIndicator(m_panel);
    m_indicator->setIndicatorPolicy(QProgressIndicator::IndicatorAnnular);
    m_indicator->setDisplayedWhenStopped(false);
    m_indicator->startAnimation();
    m_indicator->setColor(QColor(220, 49, 99));
    m_indicator->setBgColor(QColor(67, 67, 92));
    m_indicator->setFixedSize(kSpinner, kSpinner);

    m_timer.stop();
    // UniqueConnection keeps a second InitBtn call from connecting the timer again, which would
    // run showTimer and emit the signal twice per timeout.
    connect(&m_timer, &QTimer::timeout, this, &QACWaitDlg::showTimer, Qt::UniqueConnection);
}

void QACWaitDlg::setProBgColor(const QColor& color)
{
    if (m_panel)
        m_panel->setBackgrounColor(color);
}

void QACWaitDlg::showTimer()
{
    emit emitShowDlg();
    // Stopping after the first timeout makes the 20 ms timer act once, so emitShowDlg fires about
    // 20 ms after each show.
    m_timer.stop();
}

void QACWaitDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // These keys are swallowed because a dialog would close or accept on them.
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QRNStandardDialog::keyPressEvent(event);
    }
}

void QACWaitDlg::showEvent(QShowEvent* event)
{
    QRNStandardDialog::showEvent(event);
    m_timer.start(20);
    // Centred once shown, when the sizes are final: for the 40-pixel spinner in a panel 60 wide, x
    // = 30 - 20 = 10.
    m_panel->move(width() / 2 - m_panel->width() / 2, height() / 2 - m_panel->height() / 2);
    m_indicator->move(m_panel->width() / 2 - m_indicator->width() / 2, m_panel->height() / 2 - m_indicator->height() / 2);
}
