#include "app/QMainWidget.h"

#include "app/QACWaitDlg.h"
#include "app/QCaptureListWgt.h"
#include "app/QCaptureSaveQueue.h"
#include "app/QConverterWidget.h"
#include "app/QXBExportObject.h"
#include "foundation/log/MMLog.h"
#include "foundation/paths/QProjectConfig.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/platform/AtomicFileWriter.h"
#include "frame/style/QInitCtrlStyle.h"
#include "capture/records/QCaptureMediaChunk.h"
#include "history/QCaptureHistoryModel.h"
#include "history/QHistoryManager.h"
#include "history/QHistoryWidget.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/windows/QRNMessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace {

const QRect kBadge(QPoint(105, 14), QPoint(121, 30));
// The left column: the tabs at 10 from its left edge and 9 from its right; the pages start after it.
const int kTabLeft = 10;
const int kColumnMargin = 9;
const int kColumnWidth = 149;
// A tab's text starts at 32 and ends 8 short of the tab's right edge.
const int kTabTextLeft = 32;
const int kTabTextRoom = 40;
// Wide enough for "99+".
const QRect kWideBadge(QPoint(100, 14), QPoint(122, 30));
// The text of the failed-save message: wider than the usual 190, so that a file name fits.
const int kFailureTextWidth = 400;

// The pieces a text may break after: each ends with a blank or a path separator.
QStringList breakablePieces(const QString& text)
{
    QStringList pieces;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('/')) {
            pieces << text.mid(start, i + 1 - start);
            start = i + 1;
        }
    }
    if (start < text.size())
        pieces << text.mid(start);
    return pieces;
}

// Measured as the message box measures its lines.
int lineWidth(const QFontMetrics& metrics, const QString& line)
{
    return metrics.boundingRect(QRect(), Qt::TextSingleLine, line).width();
}

// Greedy wrap at blanks and after path separators, so that a long path breaks between its
// folders, never inside a name; the blank at a break is dropped.
QString wrapAtSeparators(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    QString line;
    for (const QString& piece : breakablePieces(text)) {
        if (!line.isEmpty() && lineWidth(metrics, line + piece.trimmed()) > width) {
            lines << line.trimmed();
            line.clear();
        }
        line += piece;
    }
    lines << line.trimmed();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QMainWidget::QMainWidget(QWidget* parent)
    : QRNWidget(parent)
{
    setBackgrounColor(Qt::transparent);
    Init();
}

QMainWidget::~QMainWidget()
{
    // Deleting the capture page makes the preset manager write its files into this folder.
    QDir().mkpath(QRNProjectPath::getAppDataPath(QString(), QString()) + QStringLiteral("/format/"));
    if (m_converterWgt)
        m_converterWgt->detach(this);
    setSubject(nullptr);
    delete m_historyWgt;
    m_historyWgt = nullptr;
    delete m_btnHistory;
    m_btnHistory = nullptr;
    delete m_btnConverter;
    m_btnConverter = nullptr;
    delete m_converterWgt;
    m_converterWgt = nullptr;
    // Last: it writes History.xml, and the page and the save queue point at it. Saves that end
    // from now on drop their journal entries at once.
    SaveJournal::setFinishGate({});
    delete m_history;
    m_history = nullptr;
}

void QMainWidget::Init()
{
    // Before the capture page exists, so that no save of this run is taken for an earlier one's.
    m_earlierSaves = SaveJournal::recover();
    // What a killed run was writing of the settings, the history, the lists and the presets.
    const QString data = QRNProjectPath::getAppDataPath(QString(), QString());
    AtomicFileWriter::removeLeftovers(data);
    AtomicFileWriter::removeLeftovers(data + QStringLiteral("/format"));
    m_history = new QHistoryManager(this);
    // Read and written on worker threads: the window answers however long the history is.
    m_history->SetWriteInBackground(true);
    // The History table's search texts are made where the records are read, so that a search
    // typed while the history is still coming finds the rows already there at once.
    m_history->setRecordPreparation(&QCaptureHistoryModel::prepareSearchText);
    m_history->LoadHistory(data + QStringLiteral("/History.xml"));
    // A save's journal entry goes only once its record is in History.xml: a kill before that
    // leaves the entry, and the next start records the file.
    QHistoryManager* store = m_history;
    SaveJournal::setFinishGate([store](std::function<void()> drop) {
        // Queued: the record reaches the store through the same queue, before this.
        QMetaObject::invokeMethod(store, [store, drop] { store->whenWritten(drop); }, Qt::QueuedConnection);
    });
    m_btnHistory = new QRNBaseButton(this);
    m_btnConverter = new QRNBaseButton(this);
    m_converterWgt = new QConverterWidget(this);
    m_converterWgt->attach(this);

    InitBtnStyle(m_btnHistory, QRNProjectPath::getResourcePath("/image/MainWgt/btn_history.png"));
    InitBtnStyle(m_btnConverter, QRNProjectPath::getResourcePath("/image/MainWgt/btn_capturing.png"));
    m_tabWidth = m_btnConverter->width();
    m_btnHistory->setTagBgImage(QRNProjectPath::getResourcePath("/image/MainWgt/icon_count_tag.png"),
                                QRNProjectPath::getResourcePath("/image/MainWgt/icon_count_tag1.png"));
    m_btnHistory->setTagPixelSize(11);
    m_btnHistory->setTagRect(kBadge);

    m_btnConverter->setChecked(true);
    m_converterWgt->show();

    InitCtrl();
    retranslateUi();
    resetControlLocation();
}

void QMainWidget::InitBtnStyle(QRNBaseButton* button, const QString& icon)
{
    button->setButtonImage(QRNProjectPath::getResourcePath("/image/MainWgt/btn_left.png"), true);
    QInitCtrlStyle::InitFont(button, 13, false);
    button->setTextColor(QColor(143, 143, 143), Qt::white, Qt::white, QColor(109, 109, 129));
    button->setBtnIcon(icon);
    button->setIconBtnMode(true);
    button->setCheckable(true);
    button->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    button->setTextRect(QRect(kTabTextLeft, -1, button->width() - kTabTextRoom, 0));
    button->setIconRect(QRect(10, -1, 0, 0));
}

void QMainWidget::InitCtrl()
{
    connect(m_btnHistory, &QAbstractButton::clicked, this, &QMainWidget::onBtnHistory);
    connect(m_btnConverter, &QAbstractButton::clicked, this, &QMainWidget::onBtnConverter);
    QCaptureListWgt* list = m_converterWgt->captureListWgt();
    list->saveQueue()->setHistoryStore(m_history);
    connect(m_history, &QHistoryManager::emitHistoryInCrease, this, &QMainWidget::onAddHistoryCount);
    // They are looked for among the records, all of which must be in first (the load may have
    // ended already if anything let the event loop run meanwhile).
    if (!m_history->isLoading()) {
        recordEarlierSaves();
    } else if (!m_earlierSaves.isEmpty()) {
        auto* once = new QObject(this);
        connect(m_history, &QHistoryManager::emitHistoryLoaded, once, [this, once] {
            delete once;
            recordEarlierSaves();
        });
    }
    connect(list, &QCaptureListWgt::emitPlaying, this, [this] {
        if (m_historyWgt)
            m_historyWgt->onPausePlayer();
    });
    connect(list, &QCaptureListWgt::emitExportFinish, this, &QMainWidget::onLastSaveFinish);
}

void QMainWidget::retranslateUi()
{
    // The tabs, and with them the column, widen to the longer of their texts: a text cut in
    // the column stays cut however large the window.
    const QString converter = tr("Capturing List");
    const QString history = tr("History");
    const int text = qMax(QInitCtrlStyle::TextWidth(m_btnConverter->font(), converter),
                          QInitCtrlStyle::TextWidth(m_btnHistory->font(), history));
    const int tab = qMax(m_tabWidth, text + kTabTextRoom);
    for (QRNBaseButton* button : {m_btnConverter, m_btnHistory}) {
        button->resize(tab, button->height());
        button->setTextRect(QRect(kTabTextLeft, -1, tab - kTabTextRoom, 0));
    }
    m_columnWidth = qMax(kColumnWidth, kTabLeft + tab + kColumnMargin);
    QInitCtrlStyle::InitBtnRetranslate(m_btnConverter, tab - kTabTextRoom, converter, true, RN_UI::CS_Button, 0);
    QInitCtrlStyle::InitBtnRetranslate(m_btnHistory, tab - kTabTextRoom, history, true, RN_UI::CS_Button, 0);
    m_converterWgt->retranslateUi();
    if (m_historyWgt)
        m_historyWgt->retranslateUi();
    resetControlLocation();
    update();
}

QHistoryWidget* QMainWidget::historyWgt()
{
    if (m_historyWgt)
        return m_historyWgt;
    m_historyWgt = new QHistoryWidget(m_history, this);
    m_historyWgt->hide();
    m_historyWgt->retranslateUi();
    m_historyWgt->setGeometry(m_converterWgt->geometry());
    return m_historyWgt;
}

void QMainWidget::recordEarlierSaves()
{
    const QStringList recorded = m_history->GetHistoryValues(QStringLiteral("FilePath"));
    for (const SaveJournal::Entry& entry : qAsConst(m_earlierSaves)) {
        if (!recorded.contains(entry.target) && QFileInfo(entry.target).isFile()) {
            MMLog("[Save] %s was saved before the program ended; its record is added", entry.target.toUtf8().constData());
            QXBExportObject job(static_cast<QCaptureMediaChunk*>(nullptr));
            QXBAudioTagInfo tags;
            tags.m_title = entry.title;
            tags.m_artist = entry.artist;
            tags.m_album = entry.album;
            job.setAudioTagInfo(tags);
            QAppItem app;
            app.setAppName(entry.category);
            app.setIconPath(entry.data);
            job.setAppInfo(app);
            connect(&job, &QXBExportObject::emitHistoryInfo, m_history, &QHistoryManager::addHistoryInfo);
            job.createHistoryInfo(entry.target);
        }
        SaveJournal::finish(entry.temporary);
    }
    m_earlierSaves.clear();
}

bool QMainWidget::haveNotSaveFile() const
{
    return m_converterWgt->captureListWgt()->getWaitSaveCount() > 0;
}

void QMainWidget::saveCapturedFile()
{
    m_exitAfterSave = true;
    m_saveFinished = false;
    m_saveFailed = false;
    // A save that starts nothing never reports its end: the program ends at once instead of
    // waiting behind a dialog nobody can close.
    if (!m_converterWgt->startSaveCaptureFile()) {
        emit emitExit();
        return;
    }
    if (!m_saveFinished) {
        QACWaitDlg wait(this);
        m_waitDlg = &wait;
        connect(this, &QMainWidget::emitExit, &wait, &QWidget::close);
        wait.exec();
        m_waitDlg = nullptr;
    }
    if (m_saveFailed)
        showSaveFailures();
}

void QMainWidget::showSaveFailures()
{
    onBtnConverter();
    QCaptureListWgt* list = m_converterWgt->captureListWgt();
    QRNMessageBox box(m_converterWgt);
    const QFontMetrics metrics(box.messageFont());
    QList<QPair<QString, QString>> failures;
    // As wide as the longest name or path piece, within the window.
    int width = kFailureTextWidth;
    const int widest = qMax(kFailureTextWidth, window()->width() - 120);
    for (QCaptureMediaChunk* chunk : list->chunks()) {
        if (chunk->state() != QCaptureMediaChunk::ExportFailed)
            continue;
        const QString name = QString::fromStdString(chunk->GetTitle());
        const QString reason = list->saveQueue()->failureReason(chunk);
        failures.append({name, reason});
        width = qMax(width, qMin(widest, lineWidth(metrics, name)));
        for (const QString& piece : breakablePieces(reason))
            width = qMax(width, qMin(widest, lineWidth(metrics, piece.trimmed())));
    }
    // One paragraph per recording: its name, then why.
    QString message = tr("Some recordings could not be saved. They stay in the list to be saved again.");
    message = wrapAtSeparators(message, metrics, width);
    for (const auto& failure : qAsConst(failures))
        message += QStringLiteral("\n\n") + failure.first + QLatin1Char('\n')
                   + wrapAtSeparators(failure.second, metrics, width);
    m_converterWgt->showWarning(box, QRNMessageBox::IconError, message, width);
}

void QMainWidget::showHistoryWgt(bool show)
{
    historyWgt()->setVisible(show);
    m_converterWgt->setVisible(!show);
}

void QMainWidget::onBtnHistory()
{
    m_btnHistory->setEnabled(false);
    m_btnHistory->setChecked(true);
    m_btnHistory->setEnabled(true);
    m_btnConverter->setChecked(false);
    m_btnHistory->resetCount();
    m_btnHistory->setTagRect(kBadge);
    showHistoryWgt(true);
}

void QMainWidget::onAddHistoryCount()
{
    m_btnHistory->addItemCount();
    if (m_btnHistory->itmeCount() >= 100)
        m_btnHistory->setTagRect(kWideBadge);
}

void QMainWidget::onBtnConverter()
{
    m_btnHistory->setChecked(false);
    m_btnConverter->setChecked(true);
    showHistoryWgt(false);
}

void QMainWidget::onLastSaveFinish()
{
    if (!m_exitAfterSave)
        return;
    m_saveFinished = true;
    if (haveNotSaveFile()) {
        // Ending now would lose what did not reach the output folder.
        m_exitAfterSave = false;
        m_saveFailed = true;
        if (m_waitDlg)
            m_waitDlg->close();
        return;
    }
    emit emitExit();
}

void QMainWidget::resetControlLocation()
{
    // Runs from the drawn base's resize handling before the children exist.
    if (!m_converterWgt)
        return;
    m_btnConverter->move(kTabLeft, 86);
    m_btnHistory->move(kTabLeft, m_btnConverter->geometry().bottom() + 18);
    const int left = m_columnWidth + 1;
    const QRect pages(left, 0, width() - left, height());
    m_converterWgt->setGeometry(pages);
    if (m_historyWgt)
        m_historyWgt->setGeometry(pages);
}

void QMainWidget::paintEvent(QPaintEvent* event)
{
    QRNWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(0, 24), QPoint(m_columnWidth - 1, height() - 17)), QColor(39, 41, 50));
    if (!m_logoRead) {
        // Read once: the page host repaints with every tab change and badge count.
        m_logoRead = true;
        const QImage logo(QRNProjectPath::getResourcePath("/image/OrderDlg/logo40x40.png"));
        if (!logo.isNull()) {
            m_logo = logo.scaled(60, 60, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            m_logo.setDevicePixelRatio(2);
        }
    }
    if (!m_logo.isNull())
        painter.drawImage(QRect(10, 22, 30, 30), m_logo);
    QFont font(QStringLiteral("helvetica neue"));
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    const QProjectConfig* config = QProjectConfig::getProjectConfig();
    painter.drawText(QRect(QPoint(45, 22), QPoint(144, 51)), Qt::AlignLeft | Qt::AlignVCenter,
                     config->companyName() + QLatin1Char('\n') + config->projectShortName());
    if (!m_historyWgt && !m_historyQueued) {
        m_historyQueued = true;
        QMetaObject::invokeMethod(this, [this] { historyWgt(); }, Qt::QueuedConnection);
    }
}
