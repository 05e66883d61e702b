#pragma once

#include "frame/dialogs/QRNStandardDialog.h"

class QLabel;
class QPixmap;

// The About box: the program's icon, title and version, the rights notice and a link to the
// maker's home page.
class QRNAboutDlg : public QRNStandardDialog
{
    Q_OBJECT
public:
    explicit QRNAboutDlg(QWidget* parent = nullptr);
    ~QRNAboutDlg() override;

    void setHomeUrl(const QString& url);
    void setCompanyName(const QString& name);
    void setLabelStyle(QLabel& label);

    void resetControlLocation() override;
    virtual void Init();
    virtual void InitCtrl();

public slots:
    void OnClickHome(const QString& link);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateLink();
    void updateNotice();

    QLabel* m_labTitle = nullptr;
    QLabel* m_labVersion = nullptr;
    QLabel* m_labNotice = nullptr;
    QLabel* m_labLink = nullptr;
    QLabel* m_labVisit = nullptr;
    QLabel* m_labSide = nullptr;
    QPixmap* m_icon = nullptr;
    QString m_homeUrl;
    QString m_companyName;
};
