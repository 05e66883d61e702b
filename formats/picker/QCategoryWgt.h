#pragma once

#include "formats/picker/QCategoryModel.h"
#include "formats/records/QFEListStyleUi.h"
#include "widgets/windows/QRNWidget.h"

#include <QList>
#include <vector>

class QCategoryDelegate;
class QFEBaseChunk;
class QRNBaseSortModel;
class QRNFormatManager;
class QRNListView;

// The strip of preset categories at the top of the format picker: Recent, the catalogue's categories, Custom.
class QCategoryWgt : public QRNWidget
{
    Q_OBJECT
public:
    QCategoryWgt(QWidget* parent, QRNFormatManager* manager);
    ~QCategoryWgt() override;

    void Init();
    void InitCtrl();
    void InitDatas();
    void InitListView();
    void setStyleUi(const QFEListStyleUi& styleUi);
    QFEListStyleUi styleUi() const { return m_styleUi; }
    int itemWidth() const { return m_itemWidth; }
    // The items' width; an item is wider where its text needs it.
    void setItemWidth(int width);
    void setListHeight(int height) { m_listHeight = height; }
    void resetControlLocation() override;
    void retranslateUi() {}
    QRNListView* listView() const { return m_listView; }
    QCategoryDelegate* delegate() const { return m_delegate; }
    const QList<QFEBaseChunk*>& rows() const { return m_rows; }

signals:
    void emitCategoryChange(QFEBaseChunk* node);

public slots:
    bool setListLocation(const QString& name);
    void OnSelectItem(const QModelIndex& index);

private:
    QFEBaseChunk* nodeAt(const QModelIndex& proxyIndex) const;
    // The width that shows the longest category name whole, clear of the selection line's ends.
    int widthForTexts() const;

    QRNListView* m_listView = nullptr;
    QCategoryModel m_sourceModel;
    QRNBaseSortModel* m_sortModel = nullptr;
    QCategoryDelegate* m_delegate = nullptr;
    QList<QFEBaseChunk*> m_rows;
    std::vector<IBaseChunk*> m_modelRows;
    QFEListStyleUi m_styleUi;
    QRNFormatManager* m_formatManager = nullptr;
    int m_listHeight = 40;
    int m_itemWidth = 85;
};

bool compareCategory(QFEBaseChunk* first, QFEBaseChunk* second);
