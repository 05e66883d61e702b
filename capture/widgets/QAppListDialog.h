#pragma once

#include "capture/targets/QAppItem.h"
#include "frame/dialogs/QRNStandardDialog.h"

#include <QModelIndex>
#include <vector>

class IBaseChunk;
class QAppDelegate;
class QAppInfoModel;
class QDelegateControl;
class QRNBaseButton;
class QRNBaseSortModel;
class QRNStyleButton;
class QRNTableView;

// The popup list of capture targets: a click picks one, the hovered row's Remove button takes
// one out, the add button asks for a new one. Hidden and shown, never rebuilt; its list is made
// when it is first shown.
class QAppListDialog : public QRNStandardDialog
{
    Q_OBJECT

public:
    explicit QAppListDialog(QWidget* parent = nullptr);
    ~QAppListDialog() override;

    // Whether the entry is listed afterwards; false when its application path does not exist.
    bool addAppItem(const QAppItem& item, bool select);
    void addAppItem(const QVector<QAppItem>& items);
    void getAppItem(QVector<QAppItem>& items) const;
    static QAppItem getAppItem(IBaseChunk* row);
    // -1: nothing at the path; 1: a row has exactly this path; 0: otherwise.
    int isValidItem(const QString& path) const;

    bool getIsShowPopup() const { return m_isShowPopup; }
    void setIsShowPopup(bool shown) { m_isShowPopup = shown; }

    QRNTableView* tableView();
    QRNBaseButton* addButton();
    QRNStyleButton* removeButton();
    QAppDelegate* delegate();
    int rowCount() const { return int(m_rows->size()); }

    void setVisible(bool visible) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void retranslateUi() override;
    void resetControlLocation() override;

signals:
    void emitRemoveSelect();
    void emitCancelSelect();
    void emitAppListEmpty(bool empty);
    void emitSelectedChange(QAppItem item);
    void emitOnBtnAddFile();
    void emitHidePopup();

public slots:
    void OnClickListItem(const QModelIndex& index);
    void OnDeleteListItem(const QModelIndex& index);
    void closeEvent(QCloseEvent* event) override;
    void appCountChange();
    void OnBtnAddFile();
    bool setListLocation(const QString& path);

private:
    void buildView();
    void addRemoveControl(IBaseChunk* row);
    // Selects the row in the view and scrolls to it; nothing before the view exists.
    void showRow(IBaseChunk* row);
    IBaseChunk* rowOf(const QModelIndex& index) const;
    void resizeToRows();

    std::vector<IBaseChunk*>* m_rows;
    IBaseChunk* m_currentRow = nullptr;
    QRNBaseButton* m_btnAdd = nullptr;
    QRNTableView* m_view = nullptr;
    QAppDelegate* m_delegate = nullptr;
    QAppInfoModel* m_model = nullptr;
    QRNBaseSortModel* m_sortModel = nullptr;
    QRNStyleButton* m_btnRemove = nullptr;
    QDelegateControl* m_removeGroup = nullptr;
    bool m_isShowPopup = false;
};
