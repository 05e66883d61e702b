/*
 * Builds the loading panel: a fixed 167 by 134 frameless window with a spinning indicator and a
 * label centred inside. Each show lays the parts out and starts a 20 ms single-shot timer whose
 * timeout emits emitShowDlg.
 */
#include "capture/widgets/QProIndicatorDlg.h"

#include "frame/style/QInitCtrlStyle.h"
#include "widgets/controls/QProgressIndicator.h"
#include "widgets/windows/QRNWidget.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

namespace {

constexpr int kPanelWidth = 167;
constexpr int kPanelHeight = 134;
constexpr int kIndicatorSide = 50;
constexpr int kShowDelayMs = 20;

} // namespace

QProIndicatorDlg::QProIndicatorDlg(QWidget* parent)
    : QRNStandardDialog(parent)
    , m_timer(new QTimer)
{
    Init();
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QProIndicatorDlg::showTimer);
    // Runs after Init, which set the Dialog and frameless flags, and swaps the Dialog type for
    // Window while keeping the frame off.
    setWindowFlags((windowFlags() & ~(Qt::Dialog | Qt::FramelessWindowHint)) | Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(kPanelWidth, kPanelHeight);
}

QProIndicatorDlg::~QProIndicatorDlg()
{
    delete m_timer;
}

void QProIndicatorDlg::Init()
{
    setAttribute(Qt::WA_TranslucentBackground, true);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setBackgrounColor(QColor(44, 41, 48));
    InitBtn();
}

void QProIndicatorDlg::InitBtn()
{
    // Init is public, so without this check a second call would build a second panel.
    if (m_panel)
        return;
    m_panel = new QRNWidget(this);
    m_panel->setFixedSize(kPanelWidth, kPanelHeight);
    m_label = new QLabel(m_panel);
    QInitCtrlStyle::InitFont(m_label, 13, false);
    QInitCtrlStyle::InitPalette(m_label, QPalette::WindowText, Qt::white);
    m_label->setText(tr("Loading..."));
    m_label->adjustSize();
    m_indicator = new QProgressIndicator(m_panel);
    m_indicator->setIndicatorPolicy(QProgressIndicator::IndicatorPolicy(2));
    m_indicator->setDisplayedWhenStopped(false);
    m_indicator->startAnimation();
    m_indicator->setColor(Qt::white);
    m_indicator->setFixedSize(kIndicatorSide, kIndicatorSide);
}

void QProIndicatorDlg::setProBgColor(const QColor& color)
{
    m_panel->setBackgrounColor(color);
}

void QProIndicatorDlg::showTimer()
{
    m_timer->stop();
    emit emitShowDlg();
}

void QProIndicatorDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->ignore();
        return;
    default:
        QRNStandardDialog::keyPressEvent(event);
    }
}

void QProIndicatorDlg::showEvent(QShowEvent* event)
{
    QRNStandardDialog::showEvent(event);
    m_timer->start(kShowDelayMs);
    m_panel->move((width() - m_panel->width()) / 2, (height() - m_panel->height()) / 2);
    // Places the spinner with 70 percent of its height above the panel's middle: 134 / 2 - 0.7 *
    // 50 = 32, so its bottom row is 81 and the label starts at 101.
    const int indicatorTop = int(m_panel->height() / 2 - 0.7 * m_indicator->height());
    m_indicator->move((m_panel->width() - m_indicator->width()) / 2, indicatorTop);
    m_label->move((m_panel->width() - m_label->width()) / 2, m_indicator->geometry().bottom() + 20);
}
