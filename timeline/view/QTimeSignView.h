#pragma once

#include <QWidget>

#include <vector>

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
    // Appends every marker's time in list order while the strip is visible: snap candidates.
    void getAllNearSignPos(std::vector<qint64>& times);

signals:
    void emitUpdateSign();
};
