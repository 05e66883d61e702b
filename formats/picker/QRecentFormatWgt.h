#pragma once

#include "formats/picker/QBaseFormatView.h"

// The recently used presets, newest first, each with a Delete button.
class QRecentFormatWgt : public QBaseFormatView
{
    Q_OBJECT
public:
    explicit QRecentFormatWgt(QWidget* parent = nullptr);

    void resetControlLocation() override;
    void retranslateUi() override;

public slots:
    void parentNodeChange(QFEBaseChunk* node) override;
    void OnDeleteListItem(const QModelIndex& index) override;

protected:
    void InitSourceModel() override;
    void InitOptionDelegate() override;
};
