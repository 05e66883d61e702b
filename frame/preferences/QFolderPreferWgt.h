#pragma once

#include "frame/preferences/QBasePreferWgt.h"

#include <functional>

class QLabel;
class QRNBaseButton;
class QRNLineEdit;

// The Output page: the folder saved recordings go to.
class QFolderPreferWgt : public QBasePreferWgt
{
    Q_OBJECT
public:
    // Asks the user for a folder: parent, caption, starting folder; empty when cancelled.
    using FolderChooser = std::function<QString(QWidget*, const QString&, const QString&)>;

    explicit QFolderPreferWgt(QWidget* parent = nullptr);

    void retranslateUi() override;
    void saveSetting() override;
    QString getTagName() override;
    int getWgtHeight() override;
    void resetDefault() override;
    void resetControlLocation() override;

    QString folder() const { return m_folder; }
    QRNLineEdit* pathEdit() const { return m_editPath; }
    // The platform's folder chooser unless replaced.
    static void setFolderChooser(FolderChooser chooser);

signals:
    void emitPathChange();

public slots:
    void OnChangePath();
    void OnOpenLocationDir();

private:
    void showFolder(const QString& folder);

    QLabel* m_labFolder = nullptr;
    QRNLineEdit* m_editPath = nullptr;
    QRNBaseButton* m_btnSelect = nullptr;
    QRNBaseButton* m_btnOpen = nullptr;
    QString m_folder;
    static FolderChooser s_chooser;
};
