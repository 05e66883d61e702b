#pragma once

#include <QWidget>

// The overlay that draws the play line, marker lines and snap lines over the tracks.
class QAuxiliaryLineDelegate : public QWidget
{
    Q_OBJECT

public:
    explicit QAuxiliaryLineDelegate(QWidget* parent = nullptr);
    ~QAuxiliaryLineDelegate() override;
};
