#pragma once

#include "widgets/windows/QRNWidget.h"

class QRNBaseButton;
class QRNBaseSlider;
class QRNCheckBox;

// The cutter's tool bar above its timeline: undo, redo, remove and split on the left, zoom
// to fit, zoom out, the zoom slider and zoom in on the right. It only asks, by its signals;
// the page acts and switches the buttons on and off.
class QTLToolBarWgt : public QRNWidget
{
    Q_OBJECT

public:
    explicit QTLToolBarWgt(QWidget* parent = nullptr);
    ~QTLToolBarWgt() override;

    QRNBaseSlider* SliderScale() const { return mSliderScale; }
    QRNBaseButton* BtnCutAPart() const { return mBtnSplit; }
    QRNBaseButton* BtnDeleteBlock() const { return mBtnDelete; }
    QRNBaseButton* BtnZoomFit() const { return mBtnZoomFit; }
    QRNBaseButton* BtnZoomIn() const { return mBtnZoomIn; }
    QRNBaseButton* BtnZoomOut() const { return mBtnZoomOut; }
    QRNBaseButton* BtnUndo() const { return mBtnUndo; }
    QRNBaseButton* BtnRedo() const { return mBtnRedo; }
    QRNCheckBox* CheckMerge() const { return mCheckMerge; }

signals:
    void emitOnBtnFitTL();
    void emitOnBtnAddScale();
    void emitOnBtnSubScale();
    void emitSliderChangeScale(double value);
    void emitOnBtnCutAPart();
    void emitOnBtnDeleteBlock();
    void emitOnBtnUndo();
    void emitOnBtnRedo();
    void emitCheckMerge(bool checked);

public slots:
    void setUndoEnable(bool enable);
    void setRedoEnable(bool enable);
    void setDeleteEnable(bool enable);
    void setCutEnable(bool enable);
    // Every editing and zoom control follows; undo and redo are only ever switched off here.
    void setOpareteEnabled(bool enable);
    void setCheckMergeBox(bool checked);
    void resetControlLocation() override;
    void retranslateUi();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void InitBtn();
    void InitCtrl();

    QRNBaseButton* mBtnZoomFit = nullptr;
    QRNBaseSlider* mSliderScale = nullptr;
    QRNBaseButton* mBtnZoomIn = nullptr;
    QRNBaseButton* mBtnZoomOut = nullptr;
    QRNBaseButton* mBtnSplit = nullptr;
    QRNBaseButton* mBtnDelete = nullptr;
    QRNBaseButton* mBtnUndo = nullptr;
    QRNBaseButton* mBtnRedo = nullptr;
    QRNCheckBox* mCheckMerge = nullptr;
};
