#pragma once

#include "formats/picker/QBaseFormatView.h"

#include <QList>
#include <QMargins>

class QRNLineEdit;

// The media types of the chosen category, with a search over their names and their encoders' names.
class QMainFileTypeWgt : public QBaseFormatView
{
    Q_OBJECT
public:
    explicit QMainFileTypeWgt(QWidget* parent = nullptr);

    void setEditMargins(const QMargins& margins) { m_editMargins = margins; }
    QRNLineEdit* searchEdit() const { return m_editSearch; }
    void resetControlLocation() override;
    void retranslateUi() override;

    // The media types of a category that the pane lists.
    static QList<QFEBaseChunk*> listedChildren(QFEBaseChunk* category);

public slots:
    void parentNodeChange(QFEBaseChunk* node) override;
    void OnClickListItem(const QModelIndex& index) override;
    void OnSearch(const QString& text);

protected:
    void InitSourceModel() override;

private:
    void InitPane();

    QRNLineEdit* m_editSearch = nullptr;
    QList<QFEBaseChunk*> m_showNodes;
    QMargins m_editMargins{8, 12, 16, 34};
};
