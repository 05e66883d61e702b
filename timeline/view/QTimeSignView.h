#pragma once

#include <QWidget>

class QTimeSignInfo;

// The marker strip along the bottom of the playhead control.
class QTimeSignView : public QWidget
{
    Q_OBJECT

public:
    explicit QTimeSignView(QWidget* parent = nullptr);
    ~QTimeSignView() override;

    virtual void retranslateUi();

    // Whether the overlay draws a line for each marker.
    bool isShowSingLine();
    // The marker at the index in list order; null outside the list.
    QTimeSignInfo* at(int index);

signals:
    void emitUpdateSign();
};
