#pragma once

#include "frame/player/QXBPlayerCtrlWgt.h"

#include <QImage>
#include <QString>

class QLabel;

// The History page's play bar: the cover, title and artist of the record playing, Previous,
// Play or Pause and Next in the middle, time and volume on the right, the progress along the
// top edge. The end of play asks for the next record instead of rewinding.
class QHistoryPlayCtrlWgt : public QXBPlayerCtrlWgt
{
    Q_OBJECT
public:
    explicit QHistoryPlayCtrlWgt(QWidget* parent = nullptr);
    ~QHistoryPlayCtrlWgt() override;

    // Three empty texts show the empty state.
    void setPlayInfo(const QString& coverPath, const QString& title, const QString& artist);
    void setPlayBtnEnable(bool enable);
    void retranslateUi();
    void setVolumeText(int percent);
    // An 80 x 80 picture coloured only outside a rounded square, to round the cover's corners.
    static QImage createMaskImg();

    void resetControlLocation() override;

public slots:
    void playFinished() override;
    void onBtnVolume() override;
    void OnVolumeChange(double fraction) override;
    void ChangeBtnVolImage(double fraction) override;

protected:
    void paintEvent(QPaintEvent* event) override;

    QLabel* m_lblTitle = nullptr;
    QLabel* m_lblArtist = nullptr;
    QString m_coverPath;
    QImage m_maskImage;
    QLabel* m_lblVolume = nullptr;
};
