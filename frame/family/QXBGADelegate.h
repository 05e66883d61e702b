/*
 * Declares the analytics facade with every member static, so callers reach it without an instance,
 * and its shared state lives in two public statics. The feature slots are static as well. Qt's
 * function-pointer connect accepts a static function as receiver, so a button's clicked signal can
 * be wired straight to one of them.
 */
#pragma once

#include <QObject>
#include <QString>

class QRNGAManager;

// The product family's usage-analytics facade: family applications connect their feature
// buttons to its slots. In this program it is inert: nothing it is given is sent anywhere.
class QXBGADelegate : public QObject
{
    Q_OBJECT
public:
    explicit QXBGADelegate(QObject* parent = nullptr);
    ~QXBGADelegate() override;

    static void initGAConfig(const QString& a, const QString& b, const QString& c, const QString& d);
    static void initGaConfigId(const QString& a, const QString& b, const QString& c, const QString& d,
                               const QString& e, const QString& f);
    // Sets m_sendEnable, which is public and static, so every part of the program sees the new
    // value.
    static void setGAEnable(bool enable);
    static void releaseGAManager();
    static void sendXBInfo(int event, const QString& label);

    // Public, so any code may read or replace these directly.
    static QRNGAManager* m_gaManager;
    static bool m_sendEnable;

public slots:
    // The flag chooses between the merge and non-merge form of the label.
    static void clickVideoTrimMerge(bool merge);
    static void clickAudioTrimMerge(bool merge);

    static void clickVideoConverter();
    static void clickVideoCompressor();
    static void clickVideoTrim();
    static void clickVideoMerge();
    static void clickVideoEdit();
    static void clickVideoEditResize();
    static void clickVideoEditEffect();
    static void clickVideoEditSubtitle();
    static void clickVideoEditAudio();
    static void clickVideoEditSpeed();
    static void clickVideoWatermaker();
    static void clickVideoWatermakerAdd();
    static void clickVideoWatermakerRemove();
    static void clickRecorderScreen();
    static void clickRecorderAudio();
    static void clickRecorderWebcam();
    static void clickRecorderGame();
    static void clickRecorderWindow();
    static void clickAudioConverter();
    static void clickAudioMerge();
    static void clickAudioTrim();
    static void clickImageConverter();
    static void clickImageStitcher();
    static void clickImageWatermark();
    static void clickImageWatermarkAdd();
    static void clickImageWatermarkRemove();
    static void clickSubtitleEditor();
    static void clickVideoRepair();
    static void clickMediaPlayer();
};
