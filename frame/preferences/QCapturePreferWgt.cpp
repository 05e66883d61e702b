/*
 * Builds the Capturing page, which shows the record's times in seconds and milliseconds while
 * keeping them in microseconds. Values go from the settings record into a QCapturePreferInfo
 * through InitInfo, from there into the controls through refreshView, and back the other way
 * through getInfoByView before saveSetting writes every field. resetDefault feeds a
 * default-constructed QCapturePreferInfo to the view only. retranslateUi resizes the split combo
 * to its longest translated item and then lays the page out again.
 */
#include "frame/preferences/QCapturePreferWgt.h"

#include "foundation/settings/QProjectSetting.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "frame/style/QInitCtrlStyle.h"
#include "widgets/controls/QRNCheckBox.h"
#include "widgets/controls/QRNLineEdit.h"
#include "widgets/controls/QRNSDComboBox.h"

#include <QCoreApplication>
#include <QDebug>
#include <QIntValidator>
#include <QLabel>

namespace {
QLabel* label(QWidget* parent)
{
    auto* l = new QLabel(parent);
    QInitCtrlStyle::InitLabel(l, 12, false);
    return l;
}

QRNCheckBox* checkBox(QWidget* parent)
{
    auto* box = new QRNCheckBox(parent);
    QInitCtrlStyle::InitCheckBox(box);
    QInitCtrlStyle::InitFont(box, 12, false);
    return box;
}
}

QCapturePreferWgt::QCapturePreferWgt(QWidget* parent)
    : QBasePreferWgt(parent)
{
    addTitleLab(getTagName(), 12);
    m_labDelete = label(this);
    m_labSplit = label(this);
    m_labSeconds = label(this);
    m_labMilliseconds = label(this);
    m_chkDuration = checkBox(this);
    m_chkSilent = checkBox(this);
    m_chkSilence = checkBox(this);
    m_editDuration = numberEdit();
    m_editSilence = numberEdit();
    m_cmbSplit = new QRNSDComboBox(this);
    QInitCtrlStyle::InitRNSDCombox(static_cast<void*>(m_cmbSplit));
    m_cmbSplit->resize(232, 22);
    m_cmbSplit->setBtnMargins(m_cmbSplit->width() - 22, -1, 0, 0);
    QInitCtrlStyle::InitFont(m_cmbSplit, 12, false);
    // The item data stays fixed across translations; getInfoByView reads the choice from it.
    m_cmbSplit->addItem(trText("When a new track begins"), QStringLiteral("New Track"));
    m_cmbSplit->addItem(trText("When a new track begins or replays"), QStringLiteral("Replay"));

    QCapturePreferInfo info;
    InitInfo(info);
    refreshView(info);
    retranslateUi();
}

QRNLineEdit* QCapturePreferWgt::numberEdit()
{
    auto* edit = new QRNLineEdit(this);
    QInitCtrlStyle::InitLineEdit(edit, 45, 22);
    QInitCtrlStyle::InitFont(edit, 12, false);
    edit->setAlignment(Qt::AlignCenter);
    // Accepts whole numbers from 1 to 100000 as typed; an emptied field reads back as 0 through
    // toLongLong.
    edit->setValidator(new QIntValidator(1, 100000, edit));
    return edit;
}

QString QCapturePreferWgt::getTagName()
{
    return trText("Capturing");
}

int QCapturePreferWgt::getWgtHeight()
{
    return 244;
}

void QCapturePreferWgt::InitInfo(QCapturePreferInfo& info)
{
    // Without a settings record the info keeps its default values.
    if (QProjectSetting* s = projectSettings()) {
        info.isFilterTime = s->b_is_filter_time;
        info.filterTime = quint64(s->ll_filter_time);
        info.isRecordNewReplay = s->b_is_record_new_replay;
        info.isSmallSplit = s->b_is_small_split;
        info.isSilenceSplit = s->b_is_silence_split;
        info.silenceTime = quint64(s->ll_silence_time);
    }
}

void QCapturePreferWgt::refreshView(const QCapturePreferInfo& info)
{
    m_chkDuration->setChecked(info.isFilterTime);
    m_chkSilent->setChecked(info.isSmallSplit);
    m_chkSilence->setChecked(info.isSilenceSplit);
    // Integer division: 3500000 microseconds show as 3 seconds, 500000 as 500 milliseconds.
    m_editDuration->setText(QString::number(info.filterTime / 1000000));
    m_editSilence->setText(QString::number(info.silenceTime / 1000));
    m_cmbSplit->setCurrentIndex(info.isRecordNewReplay ? 1 : 0);
}

void QCapturePreferWgt::getInfoByView(QCapturePreferInfo& info)
{
    info.isFilterTime = m_chkDuration->isChecked();
    // Seconds back to microseconds, 3 giving 3000000; the silence field's milliseconds are
    // multiplied by 1000, 500 giving 500000.
    info.filterTime = quint64(m_editDuration->text().toLongLong()) * 1000000ULL;
    info.isSmallSplit = m_chkSilent->isChecked();
    info.isRecordNewReplay = m_cmbSplit->currentData().toString() == QLatin1String("Replay");
    info.isSilenceSplit = m_chkSilence->isChecked();
    info.silenceTime = quint64(m_editSilence->text().toLongLong()) * 1000ULL;
}

void QCapturePreferWgt::saveSetting()
{
    QProjectSetting* s = projectSettings();
    if (!s)
        return;
    // Every field is written whether or not it changed, and no signal is emitted.
    QCapturePreferInfo info;
    getInfoByView(info);
    s->b_is_filter_time = info.isFilterTime;
    s->ll_filter_time = qint64(info.filterTime);
    s->b_is_small_split = info.isSmallSplit;
    s->b_is_record_new_replay = info.isRecordNewReplay;
    s->b_is_silence_split = info.isSilenceSplit;
    s->ll_silence_time = qint64(info.silenceTime);
}

void QCapturePreferWgt::resetDefault()
{
    // Changes only the controls; the defaults reach the settings on the next saveSetting.
    refreshView(QCapturePreferInfo());
}

void QCapturePreferWgt::retranslateUi()
{
    QBasePreferWgt::retranslateUi();
    const std::pair<QWidget*, const char*> texts[] = {
        {m_labDelete, "Delete Recordings Automatically:"}, {m_labSplit, "Split Recordings Individually:"},
        {m_labSeconds, "seconds"},                          {m_labMilliseconds, "milliseconds"},
    };
    for (const auto& t : texts) {
        // Each entry in the table is a QLabel made by label(), so the cast matches.
        static_cast<QLabel*>(t.first)->setText(trText(t.second));
        t.first->adjustSize();
    }
    m_chkDuration->setText(trText("The duration is less than"));
    m_chkSilent->setText(trText("The recording is silent"));
    m_chkSilence->setText(trText("The silence is more than"));
    for (QRNCheckBox* box : {m_chkDuration, m_chkSilent, m_chkSilence})
        box->adjustSize();

    const QFontMetrics fm(m_cmbSplit->font());
    const QString first = trText("When a new track begins"), second = trText("When a new track begins or replays");
    // Width follows the wider translated item, at least 182, plus 50 for the margins and button:
    // items of 200 and 150 pixels give 250, two short items give 232, the constructor's width.
    const int w = qMax(182, qMax(fm.horizontalAdvance(first), fm.horizontalAdvance(second)));
    m_cmbSplit->resize(w + 50, 22);
    m_cmbSplit->setDrawTextMargins(8, 0, 20, 0);
    m_cmbSplit->setBtnMargins(-1, -1, 8, 0);
    m_cmbSplit->setButtonKeepSize(true);
    // setItemText keeps each item's data, and the saved index keeps the choice.
    const int index = m_cmbSplit->currentIndex();
    m_cmbSplit->setItemText(0, first);
    m_cmbSplit->setItemText(1, second);
    m_cmbSplit->setCurrentIndex(index);
    qDebug() << "------------" << w;
    resetControlLocation();
}

void QCapturePreferWgt::resetControlLocation()
{
    QBasePreferWgt::resetControlLocation();
    if (!m_cmbSplit)
        return;
    m_labDelete->move(30, rowY(30, m_labDelete));
    // Rows at 30, 60 and 90, then a gap to 140, 170 and 200; each edit sits 5 pixels after its
    // check box and each unit label 5 pixels after its edit.
    m_chkDuration->move(30, rowY(60, m_chkDuration));
    m_editDuration->move(m_chkDuration->geometry().right() + 5, rowY(60, m_editDuration));
    m_labSeconds->move(m_editDuration->geometry().right() + 5, rowY(60, m_labSeconds));
    m_chkSilent->move(30, rowY(90, m_chkSilent));
    m_labSplit->move(30, rowY(140, m_labSplit));
    m_cmbSplit->move(30, rowY(170, m_cmbSplit));
    m_chkSilence->move(30, rowY(200, m_chkSilence));
    m_editSilence->move(m_chkSilence->geometry().right() + 5, rowY(200, m_editSilence));
    m_labMilliseconds->move(m_editSilence->geometry().right() + 5, rowY(200, m_labMilliseconds));
}
