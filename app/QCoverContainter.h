#pragma once

#include "widgets/windows/QRNWidget.h"

#include <QImage>

// The tag editor's cover view: the picture centred, under rounded corners.
class QCoverContainter : public QRNWidget
{
    Q_OBJECT

public:
    explicit QCoverContainter(QWidget* parent = nullptr);

    void setCoverImage(const QImage& image);
    QImage coverImage() const { return m_cover; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_cover;
    QImage m_mask;
};
