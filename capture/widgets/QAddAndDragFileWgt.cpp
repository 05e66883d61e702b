/*
 * A drop target shown while nothing is chosen. It holds one centred image button; a click emits
 * emitOnBtnAddFile and sends an analytics event. The constructor sizes the button from its image
 * strip before anything else, so the text area and the line wrapping in retranslateUi can use the
 * button's final size. resetControlLocation centres the button after the base layout.
 */
#include "capture/widgets/QAddAndDragFileWgt.h"

#include "analytics/QCaptureGADelegate.h"
#include "foundation/paths/QRNProjectPath.h"
#include "frame/style/QInitCtrlStyle.h"
#include "widgets/controls/QRNBaseButton.h"

#include <QFontMetrics>

QAddAndDragFileWgt::QAddAndDragFileWgt(QWidget* parent)
    : QXBBaseDragWgt(parent, AppModel)
{
    setBackgrounColor(QColor(26, 28, 38));
    m_btnAdd = new QRNBaseButton(this);
    const QString strip
        = QRNProjectPath::getResourcePath(QString()) + QStringLiteral("/image/MainWgt/btn_empty_app.png");
    // The button takes the strip's size.
    m_btnAdd->setButtonImage(strip, true);
    const QSize size = m_btnAdd->size();
    // Zero width and height reach to the right and bottom edges.
    m_btnAdd->setTextRect(QRect(-1, size.height() - 140, 0, 0));
    const QColor grey(143, 143, 143);
    m_btnAdd->setTextColor(grey, grey, grey, grey);
    QInitCtrlStyle::InitFont(m_btnAdd, 13, false);
    connect(m_btnAdd, &QRNBaseButton::clicked, this, &QAddAndDragFileWgt::onBtnAdd);
    // This must come after setButtonImage, because the wrap width is the button width minus 40.
    retranslateUi();
}

QAddAndDragFileWgt::~QAddAndDragFileWgt()
{
    delete m_btnAdd;
}

void QAddAndDragFileWgt::onBtnAdd()
{
    emit emitOnBtnAddFile();
    QCaptureGADelegate::sendEmptyBtnAddApp();
}

void QAddAndDragFileWgt::retranslateUi()
{
    // Broken into lines where it is wider than the button, 20 pixels in from either side.
    const QString text = tr("Add a app then click the \"%1\" to capturing audio.").arg(tr("Start"));
    m_btnAdd->setText(QInitCtrlStyle::InitStringLineFeed(text, QFontMetrics(m_btnAdd->font()), m_btnAdd->width() - 40, 0));
}

void QAddAndDragFileWgt::resetControlLocation()
{
    QXBBaseDragWgt::resetControlLocation();
    // m_btnAdd is null until the constructor body creates it, so a layout pass before that point
    // only does the base work.
    if (!m_btnAdd)
        return;
    const QRect area = rect();
    m_btnAdd->move(area.width() / 2 - m_btnAdd->width() / 2, area.height() / 2 - m_btnAdd->height() / 2);
}
