#pragma once

#include <QWidget>

// The marker strip along the bottom of the playhead control.
class QTimeSignView : public QWidget
{
    Q_OBJECT

public:
    explicit QTimeSignView(QWidget* parent = nullptr);
    ~QTimeSignView() override;

    virtual void retranslateUi();
};
