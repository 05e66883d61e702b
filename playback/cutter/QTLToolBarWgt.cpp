/*
 * Builds the timeline tool bar's buttons, zoom slider and hidden merge check box, and forwards
 * each click or slider change as a signal of its own. Undo, redo, delete and split start disabled
 * until the owner's setters turn them on. resetControlLocation places the controls by hand, the
 * edit group from the left and the zoom group from the right. paintEvent draws a separator between
 * the two left groups and a bottom border.
 */
#include "playback/cutter/QTLToolBarWgt.h"

#include "foundation/paths/QRNProjectPath.h"
#include "frame/style/QInitCtrlStyle.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNBaseSlider.h"
#include "widgets/controls/QRNCheckBox.h"

#include <QPainter>

namespace {

QString cutterImage(const char* name)
{
    // Button and slider images are read from the Cutter image folder under the resource path.
    return QRNProjectPath::getResourcePath(QString()) + QLatin1String("/image/Cutter/") + QLatin1String(name);
}

// Vertically centred in a bar of the given height.
void place(QWidget* control, int x, int barHeight)
{
    control->move(x, (barHeight - control->height()) / 2);
}

} // namespace

QTLToolBarWgt::QTLToolBarWgt(QWidget* parent)
    : QRNWidget(parent)
{
    InitBtn();
    InitCtrl();
    setBackgrounColor(QColor(39, 41, 50));
}

QTLToolBarWgt::~QTLToolBarWgt() = default;

void QTLToolBarWgt::InitBtn()
{
    mBtnZoomFit = new QRNBaseButton(this);
    mSliderScale = new QRNBaseSlider(this);
    mBtnZoomIn = new QRNBaseButton(this);
    mBtnZoomOut = new QRNBaseButton(this);
    mBtnSplit = new QRNBaseButton(this);
    mBtnDelete = new QRNBaseButton(this);
    mBtnUndo = new QRNBaseButton(this);
    mBtnRedo = new QRNBaseButton(this);
    mCheckMerge = new QRNCheckBox(this);
    // These four stay disabled until the owner reports undo, redo, selection or split state.
    for (QRNBaseButton* button : {mBtnRedo, mBtnUndo, mBtnDelete, mBtnSplit})
        button->setEnabled(false);

    mBtnZoomFit->setButtonImage(cutterImage("btn_zoomFit.png"), true);
    mBtnZoomIn->setButtonImage(cutterImage("btn_add.png"), true);
    mBtnZoomOut->setButtonImage(cutterImage("btn_reduce.png"), true);
    mBtnSplit->setButtonImage(cutterImage("btn_split.png"), true);
    mBtnDelete->setButtonImage(cutterImage("btn_delete.png"), true);
    mBtnUndo->setButtonImage(cutterImage("btn_undo.png"), true);
    mBtnRedo->setButtonImage(cutterImage("btn_redo.png"), true);

    mSliderScale->setTopImage(cutterImage("tl_slider_top.png"));
    mSliderScale->setBottomImage(cutterImage("tl_slider_bottom.png"));
    mSliderScale->setBtnImage(cutterImage("tl_slider_btn.png"));
    mSliderScale->setDisableImage(QString(), cutterImage("tl_slider_top_disable.png"));
    mSliderScale->setProgressPolicy(QRNBaseProgress::ProgressHorizontal);
    mSliderScale->setOffset(5, 10);
    mSliderScale->setFormat(QString());
    // InitCtrl runs after this, so these value changes reach no emitSliderChangeScale.
    mSliderScale->setRange(0, 1490);
    mSliderScale->setValue(745.0);
    mSliderScale->setValue(0.0);
    mSliderScale->resize(90, 20);

    QInitCtrlStyle::InitCheckBox(mCheckMerge);
    // The check box is hidden but stays connected and can still be checked by setCheckMergeBox.
    mCheckMerge->hide();
    retranslateUi();
}

void QTLToolBarWgt::InitCtrl()
{
    connect(mBtnZoomFit, &QRNBaseButton::clicked, this, &QTLToolBarWgt::emitOnBtnFitTL);
    // QXBBaseTimeLineWgt connects this signal to OnSliderChange, which sets the tick view's scale.
    connect(mSliderScale, &QRNBaseSlider::valueChanged, this, &QTLToolBarWgt::emitSliderChangeScale);
    connect(mBtnZoomIn, &QRNBaseButton::clicked, this, &QTLToolBarWgt::emitOnBtnAddScale);
    connect(mBtnZoomOut, &QRNBaseButton::clicked, this, &QTLToolBarWgt::emitOnBtnSubScale);
    connect(mBtnSplit, &QRNBaseButton::clicked, this, &QTLToolBarWgt::emitOnBtnCutAPart);
    connect(mBtnDelete, &QRNBaseButton::clicked, this, &QTLToolBarWgt::emitOnBtnDeleteBlock);
    connect(mBtnUndo, &QRNBaseButton::clicked, this, &QTLToolBarWgt::emitOnBtnUndo);
    connect(mBtnRedo, &QRNBaseButton::clicked, this, &QTLToolBarWgt::emitOnBtnRedo);
    connect(mCheckMerge, &QRNCheckBox::clicked, this, &QTLToolBarWgt::emitCheckMerge);
}

void QTLToolBarWgt::setUndoEnable(bool enable) { mBtnUndo->setEnabled(enable); }
void QTLToolBarWgt::setRedoEnable(bool enable) { mBtnRedo->setEnabled(enable); }
void QTLToolBarWgt::setDeleteEnable(bool enable) { mBtnDelete->setEnabled(enable); }
void QTLToolBarWgt::setCutEnable(bool enable) { mBtnSplit->setEnabled(enable); }
void QTLToolBarWgt::setCheckMergeBox(bool checked) { mCheckMerge->setChecked(checked); }

void QTLToolBarWgt::setOpareteEnabled(bool enable)
{
    // Enabling turns split and delete on regardless of the selection; later calls to setCutEnable
    // or setDeleteEnable can turn them off again.
    for (QWidget* control : std::initializer_list<QWidget*>{mBtnZoomFit, mSliderScale, mBtnZoomIn, mBtnZoomOut,
                                                            mBtnSplit, mBtnDelete})
        control->setEnabled(enable);
    if (!enable) {
        mBtnRedo->setEnabled(false);
        mBtnUndo->setEnabled(false);
    }
}

void QTLToolBarWgt::retranslateUi()
{
    mBtnZoomFit->setToolTip(tr("Zoom To Fit"));
    mBtnZoomIn->setToolTip(tr("Zoom In"));
    mBtnZoomOut->setToolTip(tr("Zoom Out"));
    mBtnSplit->setToolTip(tr("Split"));
    mBtnDelete->setToolTip(tr("Remove"));
    mBtnUndo->setToolTip(tr("Undo"));
    mBtnRedo->setToolTip(tr("Redo"));
    mCheckMerge->setText(tr("Merge all fragments"));
}

void QTLToolBarWgt::resetControlLocation()
{
    // The base layout runs first, and then every control is placed within the current height.
    QRNWidget::resetControlLocation();
    const int h = height();
    place(mBtnUndo, 10, h);
    // geometry().right() is the last pixel column, so +9 leaves 8 free columns between the
    // buttons, and +18 before Delete leaves 17.
    place(mBtnRedo, mBtnUndo->geometry().right() + 9, h);
    place(mBtnDelete, mBtnRedo->geometry().right() + 18, h);
    place(mBtnSplit, mBtnDelete->geometry().right() + 9, h);

    // At width 800 with a 20 pixel Zoom In, it sits at 770, the slider at 770 - 90 + 5 = 685, and
    // Zoom Out ends 3 columns before the slider.
    place(mBtnZoomIn, width() - mBtnZoomIn->width() - 10, h);
    // The slider overlaps Zoom In's first five columns.
    const int sliderX = mBtnZoomIn->x() - mSliderScale->width() + 5;
    // The slider keeps a fixed 90 by 20 size, centred vertically.
    mSliderScale->setGeometry(sliderX, (h - 20) / 2, 90, 20);
    place(mBtnZoomOut, mSliderScale->x() - mBtnZoomOut->width() - 3, h);
    place(mBtnZoomFit, mBtnZoomOut->x() - mBtnZoomFit->width() - 9, h);
}

void QTLToolBarWgt::paintEvent(QPaintEvent* event)
{
    QRNWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(67, 67, 67));
    // The separator falls in the middle of the wider gap between Redo and Delete.
    const int x = mBtnRedo->geometry().right() + 9;
    painter.drawLine(x, 5, x, height() - 10);
    painter.drawLine(0, height() - 1, width(), height() - 1);
}
