#pragma once

#include "formats/picker/QBaseFormatView.h"

// The user's custom presets of one media type, with Edit and Delete on each.
class QCostomFormatWgt : public QBaseFormatView
{
    Q_OBJECT
public:
    explicit QCostomFormatWgt(QWidget* parent = nullptr);

    void resetControlLocation() override;

public slots:
    void parentNodeChange(QFEBaseChunk* node) override;
    void OnEditListItem(const QModelIndex& index) override;
    void OnDeleteListItem(const QModelIndex& index) override;

protected:
    void InitSourceModel() override;
    void InitOptionDelegate() override;
};
