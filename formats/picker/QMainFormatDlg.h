/*
 * Declares the picker dialog that ties a category widget to four list views: media types, encoder
 * presets, custom presets and recent presets. It keeps the format manager it was given and reports
 * a chosen preset through emitCurFormatChange. OnSelectFormat and OnCreaterFormat are the slots a
 * choice arrives at, and applyFormat takes a preset with a hide flag. Layout sizes, the list style
 * and the lossless flags are plain fields with setters.
 */
#pragma once

#include "formats/records/QFEListStyleUi.h"
#include "frame/dialogs/QRNStandardDialog.h"

class QBaseFormatView;
class QCategoryWgt;
class QCostomFormatWgt;
class QFEBaseChunk;
class QMainFileTypeWgt;
class QRecentFormatWgt;
class QRNFormatManager;
class QSubFileTypeWgt;
namespace MEDIA_FORMAT {
class QFECostomEncoder;
class QFEFormatChunk;
}

// The output-format picker: categories on top, then media types with encoders or custom presets, or the
// recently used presets. The choice becomes the manager's current preset.
class QMainFormatDlg : public QRNStandardDialog
{
    Q_OBJECT
public:
    // A plain function pointer rather than a slot: it receives the picker as a QWidget and answers
    // a bool. It stays null until setLosslessCallBack is called.
    typedef bool (*LosslessCallBack)(QWidget* picker);

    QMainFormatDlg(QRNFormatManager* manager, QWidget* parent = nullptr);
    ~QMainFormatDlg() override;

    void Init();
    void InitCtrl();
    void setListStyleUi(const QFEListStyleUi& styleUi);
    QFEListStyleUi styleUi() const { return m_styleUi; }
    void setLeftWgtWidth(int width) { m_leftWgtWidth = width; }
    void setTopWgtHeight(int height);
    void setPopDlgParent(QWidget* widget);
    void setLosslessCallBack(LosslessCallBack callBack) { m_losslessCallBack = callBack; }
    bool isShowPopup() const { return m_isShowPopup; }
    void setIsShowPopup(bool shown) { m_isShowPopup = shown; }
    bool showLosslessMsg() const { return m_showLosslessMsg; }

    QCategoryWgt* categoryWgt() const { return m_categoryWgt; }
    QBaseFormatView* fileTypeWgt() const;
    QBaseFormatView* subTypeWgt() const;
    QBaseFormatView* costomWgt() const;
    QBaseFormatView* recentWgt() const;

    void retranslateUi() override;
    void resetControlLocation() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void emitCurFormatChange(MEDIA_FORMAT::QFEFormatChunk* preset);
    void emitShowLosslessMsg(bool show);
    void emitHidePopup();

public slots:
    void setListLocation();
    void setShowLosslessMsg(bool show) { m_showLosslessMsg = show; }
    void OnCategoryChange(QFEBaseChunk* category);
    void OnSelectFormat(QFEBaseChunk* node);
    // Takes the same argument as QSubFileTypeWgt::emitCreateCostom, so that signal can be
    // connected straight to it.
    void OnCreaterFormat(MEDIA_FORMAT::QFECostomEncoder* preset);
    // Has the arguments of QSubFileTypeWgt::emitSelectFormatEx; that widget's save-and-apply path
    // sends false for hide.
    void OnSelectFormat(QFEBaseChunk* node, bool hide);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void InitCatagorView(const QString& category);
    void applyFormat(const MEDIA_FORMAT::QFEFormatChunk& preset, bool hide);

    QCategoryWgt* m_categoryWgt = nullptr;
    QMainFileTypeWgt* m_fileTypeWgt = nullptr;
    QSubFileTypeWgt* m_subTypeWgt = nullptr;
    QCostomFormatWgt* m_costomWgt = nullptr;
    QRecentFormatWgt* m_recentWgt = nullptr;
    QColor m_lineColor{240, 242, 245};
    QRNFormatManager* m_formatManager = nullptr;
    QFEListStyleUi m_styleUi;
    bool m_showLosslessMsg = true;
    bool m_isBusy = false;
    bool m_isShowPopup = false;
    LosslessCallBack m_losslessCallBack = nullptr;
    // Default sizes in pixels of the top strip and the left column, until setTopWgtHeight or
    // setLeftWgtWidth changes them.
    int m_topWgtHeight = 40;
    int m_leftWgtWidth = 160;
};
