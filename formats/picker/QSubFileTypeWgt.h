/*
 * Declares the encoder preset list view. Edit is wired to a format editor dialog, which is kept
 * until the next edit or the view's destruction, and signals report a created custom preset or a
 * saved selection.
 */
#pragma once

#include "formats/picker/QBaseFormatView.h"

#include <QList>

class QFormatSetDialog;
namespace MEDIA_FORMAT {
class MediaEncoderChunk;
class QFECostomEncoder;
}

// The encoder presets of the chosen media type; Edit makes a custom preset from one of them.
class QSubFileTypeWgt : public QBaseFormatView
{
    Q_OBJECT
public:
    explicit QSubFileTypeWgt(QWidget* parent = nullptr);
    ~QSubFileTypeWgt() override;

    void setListStyleUi(const QFEListStyleUi& styleUi) override;
    void resetControlLocation() override;
    QFormatSetDialog* formatSetDlg() const { return m_formatSetDlg; }

signals:
    void emitCreateCostom(MEDIA_FORMAT::QFECostomEncoder* preset);
    void emitSelectFormatEx(QFEBaseChunk* node, bool hide);

public slots:
    void parentNodeChange(QFEBaseChunk* node) override;
    void OnDeleteListItem(const QModelIndex& index) override;
    void OnEditListItem(const QModelIndex& index) override;
    void onFormatCreateAndCreate();
    void onFormatSaveAndApply();

protected:
    void InitSourceModel() override;
    void InitOptionDelegate() override;

private:
    // The shown children of the parent node. The view's rows point at this list, so it is set
    // again after each change.
    QList<QFEBaseChunk*> m_showNodes;
    QFormatSetDialog* m_formatSetDlg = nullptr;
    // Set only while the editor's exec call runs, and null otherwise.
    MEDIA_FORMAT::MediaEncoderChunk* m_editEncoder = nullptr;
};
