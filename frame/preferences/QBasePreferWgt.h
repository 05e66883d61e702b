#pragma once

#include "widgets/windows/QRNWidget.h"

class QLabel;
class QProjectSetting;

// A page of the preferences: loads its values at construction, writes them on saveSetting.
class QBasePreferWgt : public QRNWidget
{
    Q_OBJECT
public:
    explicit QBasePreferWgt(QWidget* parent = nullptr);

    virtual void retranslateUi();
    virtual void saveSetting() = 0;
    virtual QString getTagName() = 0;
    virtual int getWgtHeight() = 0;
    virtual void resetDefault() = 0;

    void addTitleLab(const QString& text, int size);
    QLabel* titleLabel() const { return m_titleLab; }

    // Whether a file can be made in the folder: probes the first free of "Orvantix Sonavex.txt",
    // "Orvantix Sonavex1.txt" ... "Orvantix Sonavex99.txt"; refused when all are taken.
    static bool isWritableDir(const QString& folder);

    // The settings record the pages load from and write to; null when the program set none.
    static QProjectSetting* projectSettings();
    // Page texts are translated in the generic object context.
    static QString trText(const char* text);

    // A control centred in a 30-pixel row starting at y.
    static int rowY(int y, const QWidget* control);

public slots:
    void paintEvent(QPaintEvent* event) override;

protected:
    QLabel* m_titleLab = nullptr;
};
