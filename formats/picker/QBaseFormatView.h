/*
 * Declares the base list pane. Init wires the table, proxy, subclass source model and delegate,
 * and the public slots let other panes drive the list by node, name or row. A subclass must
 * implement InitSourceModel and may override InitOptionDelegate, InitChunkCtrl and the click,
 * delete and edit slots. The pane owns its delete and edit buttons and its row list; the view,
 * proxy and delegate are owned through Qt parents.
 */
#pragma once

#include "formats/records/QFEListStyleUi.h"
#include "media/analysis/QXBFormatSettingObserver.h"
#include "widgets/windows/QRNWidget.h"

#include <QModelIndex>
#include <vector>

class IBaseChunk;
class QBaseDetailsModel;
class QDelegateControl;
class QFEBaseChunk;
class QFEBaseIconDelegate;
class QFEBaseSortModel;
class QFETableView;
class QRNFormatManager;
class QRNStyleButton;

// A list pane of the format picker: the children of one preset node in a table with icons and row buttons.
class QBaseFormatView : public QRNWidget, public QXBFormatSettingObserver
{
    Q_OBJECT
public:
    explicit QBaseFormatView(QWidget* parent = nullptr);
    ~QBaseFormatView() override;

    virtual void setListStyleUi(const QFEListStyleUi& styleUi);
    QFEListStyleUi styleUi() const { return m_styleUi; }
    void setFormatManager(QRNFormatManager* manager) { m_formatManager = manager; }
    void setMainWidget(QWidget* widget) { m_mainWidget = widget; }
    bool isClickDlg() const { return m_isClickDlg; }
    // Only stored and returned in this class.
    void setIsClickDlg(bool busy) { m_isClickDlg = busy; }
    QFEBaseChunk* parentNode() const { return m_parentNode; }
    QFETableView* tableView() const { return m_tableView; }
    QFEBaseIconDelegate* delegate() const { return m_delegate; }

    virtual void InitChunkCtrl(QFEBaseChunk* row);
    void resetControlLocation() override;
    virtual void retranslateUi();

signals:
    void emitCurNodeChange(QFEBaseChunk* node);
    void emitSelectFormat(QFEBaseChunk* node);
    void emitFormatOperationFinish();

public slots:
    virtual void parentNodeChange(QFEBaseChunk* node);
    virtual void OnClickListItem(const QModelIndex& index);
    virtual void OnDeleteListItem(const QModelIndex& index);
    virtual void OnEditListItem(const QModelIndex& index);
    virtual bool setListLocation(const QString& name);
    virtual int tableViewRows();
    // Row numbers here are proxy rows, in display order.
    virtual QFEBaseChunk* getChunkByTableView(int row);

protected:
    void Init();
    void InitCtrl();
    virtual void InitSourceModel() = 0;
    virtual void InitOptionDelegate();
    // Hands the model a row list; the model keeps a pointer to it, so it lives here.
    void setRows(const QList<QFEBaseChunk*>* rows);
    QFEBaseChunk* rowAt(const QModelIndex& proxyIndex) const;

    // Created in Init; the members below stay null until then.
    QFETableView* m_tableView = nullptr;
    QFEBaseSortModel* m_sortModel = nullptr;
    // Set by the subclass in InitSourceModel; while it is null, setRows and retranslateUi leave
    // the model alone.
    QBaseDetailsModel* m_sourceModel = nullptr;
    QFEBaseIconDelegate* m_delegate = nullptr;
    // Null unless a subclass's InitOptionDelegate sets it; the destructor deletes it.
    QDelegateControl* m_optionControl = nullptr;
    // Created in Init without a Qt parent, so the destructor deletes these buttons itself.
    QRNStyleButton* m_btnDelete = nullptr;
    QRNStyleButton* m_btnEdit = nullptr;
    // The node whose children fill the list; OnDeleteListItem removes rows from it.
    QFEBaseChunk* m_parentNode = nullptr;
    // The last record given to setListStyleUi; resetControlLocation reads its margins and icon
    // column width.
    QFEListStyleUi m_styleUi;
    QWidget* m_mainWidget = nullptr;
    bool m_isClickDlg = false;
    QRNFormatManager* m_formatManager = nullptr;

private:
    // The model keeps a pointer to this vector, so setRows detaches the model before changing it.
    std::vector<IBaseChunk*> m_rows;
};
