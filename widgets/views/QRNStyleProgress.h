#pragma once

#include <QProgressBar>

// A progress bar shown inside list cells; drawn there with its own style, never shown itself.
class QRNStyleProgress : public QProgressBar
{
    Q_OBJECT
public:
    explicit QRNStyleProgress(QWidget* parent = nullptr);
};
