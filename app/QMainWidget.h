#pragma once

#include "app/SaveJournal.h"
#include "capture/actions/QCaptureObserver.h"
#include "widgets/windows/QRNWidget.h"

#include <QImage>
#include <QList>

class QACWaitDlg;
class QConverterWidget;
class QHistoryManager;
class QHistoryWidget;
class QRNBaseButton;

// Fills the main window below its title strip: the dark left column with the product's logo
// and name, the tabs "Capturing List" and "History" and the two pages they switch between. It
// keeps the program's History store, which the capture list's saves record into and the History
// page shows, counts new records on a badge of the History tab, and saves everything before the
// program ends when the close question says so.
class QMainWidget : public QRNWidget, public QCaptureObserver
{
    Q_OBJECT

public:
    explicit QMainWidget(QWidget* parent = nullptr);
    ~QMainWidget() override;

    // The page host keeps no state of its own about the action.
    void updateToAction() override {}
    void resetControlLocation() override;

    void retranslateUi();
    // Whether the capture list holds a row that is neither saved nor failed in saving.
    bool haveNotSaveFile() const;
    // Saves every waiting recording behind the wait dialog; emitExit() ends it all once the last
    // save has finished, or at once when nothing was started. When a recording could not be
    // saved, the program stays and shows the capture list with the failed rows and why.
    void saveCapturedFile();
    void showHistoryWgt(bool show);

    QRNBaseButton* historyTab() const { return m_btnHistory; }
    QRNBaseButton* converterTab() const { return m_btnConverter; }
    QConverterWidget* converterWgt() const { return m_converterWgt; }
    // The dark left column with the logo and the tabs; the pages start right of it.
    int columnWidth() const { return m_columnWidth; }
    QHistoryManager* historyStore() const { return m_history; }
    // The History page, which is not seen at start: built right after the first frame is drawn,
    // or before that when it is first needed.
    QHistoryWidget* historyWgt();

signals:
    void emitExit();

public slots:
    void onBtnHistory();
    void onAddHistoryCount();
    void onBtnConverter();
    void onLastSaveFinish();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Init();
    void InitCtrl();
    void InitBtnStyle(QRNBaseButton* button, const QString& icon);
    // Files an earlier run saved whole but was killed before their records were stored.
    void recordEarlierSaves();
    void showSaveFailures();

    QRNBaseButton* m_btnHistory = nullptr;
    QRNBaseButton* m_btnConverter = nullptr;
    // The tabs' width from their picture; wider when a translation needs it.
    int m_tabWidth = 0;
    int m_columnWidth = 149;
    QConverterWidget* m_converterWgt = nullptr;
    QHistoryManager* m_history = nullptr;
    QHistoryWidget* m_historyWgt = nullptr;
    bool m_historyQueued = false;
    QList<SaveJournal::Entry> m_earlierSaves;
    QImage m_logo;
    bool m_logoRead = false;
    bool m_exitAfterSave = false;
    // A save may end before its wait dialog is up; the dialog is then never shown.
    bool m_saveFinished = false;
    bool m_saveFailed = false;
    QACWaitDlg* m_waitDlg = nullptr;
};
