/*
 * Turns the base player bar into the cutter's bar: segment play, pause and stop buttons, an
 * editable start-time field and a total-time label, with most base controls hidden. Playback
 * reports its position through setPlayLabelTime, and the user's edits flow back out as
 * emitStartTimeChange. mEditStartTime ties the two directions together: while it is set, playback
 * leaves the field alone so typed text survives. Starting an edit sets the flag and finishing
 * clears it. resetControlLocation lays the row out from both ends, and the slider takes what is
 * left between them.
 */
#include "playback/cutter/QPlayerCtrlWgt.h"

#include "capture/utils/QACUtils.h"
#include "foundation/paths/QRNProjectPath.h"
#include "frame/style/QInitCtrlStyle.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNBaseSlider.h"
#include "widgets/controls/QRNDateTimeEdit.h"

#include <QFontMetricsF>
#include <QLabel>

namespace {

QString playerImage(const char* name)
{
    return QRNProjectPath::getResourcePath(QString()) + QLatin1String("/image/player/") + QLatin1String(name);
}

int centredTop(int height, const QWidget* control)
{
    // Returns the top that centres a control: a 22-high field in a 34-high bar gets 6.
    return (height - control->height()) / 2;
}

// The widest text the field shows: its display form with every digit the font's widest.
QString longestTime(const QRNDateTimeEdit* field)
{
    const QFontMetricsF metrics(field->font());
    // The font decides which digit is widest; with equal advances, 0 is kept.
    QChar widest = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit)
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(digit);
    // Every letter of the format becomes that digit. If 8 were widest, "hh:mm:ss" would become
    // "88:88:88", with the colons left as they are.
    QString text = field->displayFormat();
    for (QChar& c : text)
        if (c.isLetter())
            c = widest;
    return text;
}

} // namespace

QPlayerCtrlWgt::QPlayerCtrlWgt(QWidget* parent)
    : QXBPlayerCtrlWgt(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    InitBtn();
}

QPlayerCtrlWgt::~QPlayerCtrlWgt() = default;

void QPlayerCtrlWgt::InitBtn()
{
    mBtnPlaySegment = new QRNBaseButton(this);
    mBtnPauseSegment = new QRNBaseButton(this);
    mBtnStop = new QRNBaseButton(this);
    mBtnPlaySegment->setButtonImage(playerImage("btn_play_section.png"), true);
    mBtnPauseSegment->setButtonImage(playerImage("btn_pause_section.png"), true);
    mBtnStop->setButtonImage(playerImage("btn_stop_section.png"), true);
    mTimeLabel = new QLabel(this);
    mStartTimeEdit = new QRNDateTimeEdit(this);

    QInitCtrlStyle::InitTimeEdit(mStartTimeEdit);
    QInitCtrlStyle::InitFont(mStartTimeEdit, 11, false);
    mStartTimeEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    mStartTimeEdit->setFixedSize(88, 22);
    mStartTimeEdit->setBtnMargins(mStartTimeEdit->width() - 20, 0, 0, 0);
    // Wider where the font's longest time does not fit between the text margin and the arrows.
    const int missing = QInitCtrlStyle::TextWidth(mStartTimeEdit->font(), longestTime(mStartTimeEdit))
                        - mStartTimeEdit->textArea().width();
    // For example, a longest text 6 pixels too wide makes the field 94 wide. The button margin is
    // then set again from the new width, as the first one was from 88.
    if (missing > 0) {
        mStartTimeEdit->setFixedSize(88 + missing, 22);
        mStartTimeEdit->setBtnMargins(mStartTimeEdit->width() - 20, 0, 0, 0);
    }
    mStartTimeEdit->setFocusPolicy(Qt::ClickFocus);
    // A click puts the cursor in any section; a typed "1:30" must still mean 1 min 30 s.
    mStartTimeEdit->setDurationTyping(true);
    QInitCtrlStyle::InitLabel(mTimeLabel, 11, false);

    // The base class builds these controls; they are hidden here, but resetControlLocation still
    // places some of them.
    for (QWidget* hidden : std::initializer_list<QWidget*>{m_btnNext, m_btnPrevious, m_btnNextFrame,
                                                           m_btnPreviousFrame, m_btnFullScreen, m_btnRestore,
                                                           m_btnVolume, m_lblTime})
        hidden->hide();

    connect(mBtnPauseSegment, &QRNBaseButton::clicked, this, &QPlayerCtrlWgt::emitClickPauseSegment);
    connect(mBtnPlaySegment, &QRNBaseButton::clicked, this, &QPlayerCtrlWgt::emitClickPlaySegment);
    connect(mBtnStop, &QRNBaseButton::clicked, this, &QPlayerCtrlWgt::emitClickStopSegment);
    connect(mStartTimeEdit, &QRNDateTimeEdit::emitStartEditing, this, &QPlayerCtrlWgt::startTimeEditStart);
    connect(mStartTimeEdit, &QRNDateTimeEdit::editingFinished, this, &QPlayerCtrlWgt::startTimeEditFinish);
    connect(mStartTimeEdit, &QRNDateTimeEdit::emitTimeEdited, this, &QPlayerCtrlWgt::startTimeEidtChange);

    mBtnPlaySegment->show();
    mBtnPlaySegment->setEnabled(true);
    mBtnPauseSegment->hide();
    mBtnPauseSegment->setEnabled(false);
    setPlayLabelTime(0, 0);
    retranslateUi();
}

void QPlayerCtrlWgt::retranslateUi()
{
    QXBPlayerCtrlWgt::retranslateUi();
    mBtnPlaySegment->setToolTip(tr("Play Segment"));
    mBtnPauseSegment->setToolTip(tr("Pause Segment"));
    mBtnStop->setToolTip(tr("Stop"));
}

void QPlayerCtrlWgt::setPlayLabelTime(qulonglong time, qulonglong duration)
{
    // The maximum is set again only when the duration changes, and the duration is in
    // microseconds. Example: 3725500000 gives 3725 s, which is 1 h 2 min 5 s and 500 ms.
    if (duration != mLastDuration) {
        mLastDuration = duration;
        const qulonglong s = duration / 1000000;
        mStartTimeEdit->setMaximumTime(
            QTime(int(s / 3600 % 24), int(s / 60 % 60), int(s % 60), int(duration / 1000 % 1000)));
    }
    // While the user edits, updates stop here, after the maximum has been set, so the typed text
    // stays.
    if (mEditStartTime)
        return;
    mStartTimeEdit->setTime(QACUtils::intConvertToTime(qint64(time)));
    mTimeLabel->setText(QStringLiteral("/ ") + QACUtils::timeToString(duration, 2));
    mTimeLabel->adjustSize();
}

void QPlayerCtrlWgt::showPlayOrPauseSegment(bool playing)
{
    // Exactly one segment button is visible and usable: pause while playing is true, play
    // otherwise.
    mBtnPlaySegment->setVisible(!playing);
    mBtnPlaySegment->setEnabled(!playing);
    mBtnPauseSegment->setVisible(playing);
    mBtnPauseSegment->setEnabled(playing);
}

void QPlayerCtrlWgt::setPlaySegmentEnable(bool enable) { mBtnPlaySegment->setEnabled(enable); }
void QPlayerCtrlWgt::setStopSegmentEnable(bool enable) { mBtnStop->setEnabled(enable); }

qint64 QPlayerCtrlWgt::editTime() const { return QACUtils::timeConvertToInt(mStartTimeEdit->time()); }

void QPlayerCtrlWgt::startTimeEditStart()
{
    // Only a field with focus counts as edited; without focus, nothing is emitted and the flag
    // stays clear.
    if (!mStartTimeEdit->hasFocus())
        return;
    emit emitStartChangeTime();
    mEditStartTime = true;
}

void QPlayerCtrlWgt::startTimeEidtChange(const QString& text)
{
    mEditStartTime = true;
    // A typed text is reported before the field takes it as its value, so the time is read from
    // the text; a section still being typed reads as no time and seeks nowhere.
    const QTime typed = QTime::fromString(text, mStartTimeEdit->displayFormat());
    if (typed.isValid())
        emit emitStartTimeChange(QACUtils::timeConvertToInt(typed));
}

void QPlayerCtrlWgt::startTimeEditFinish()
{
    // Finishing always sends the field's final value, then lets playback update the field again.
    emit emitStartTimeChange(editTime());
    mEditStartTime = false;
}

void QPlayerCtrlWgt::resetControlLocation()
{
    if (!mBtnPlaySegment)
        return;
    const int h = height(), w = width();
    m_btnPlay->move(12, centredTop(h, m_btnPlay));
    m_btnPause->move(12, centredTop(h, m_btnPause));
    const int segmentX = m_btnPlay->geometry().right() + 8;
    mBtnPlaySegment->move(segmentX, centredTop(h, mBtnPlaySegment));
    mBtnPauseSegment->move(segmentX, centredTop(h, mBtnPauseSegment));
    mBtnStop->move(mBtnPlaySegment->geometry().right() + 8, centredTop(h, mBtnStop));
    // The label is right-aligned 8 pixels from the edge and the field sits 5 pixels left of it, so
    // a wider label pushes the field left.
    mTimeLabel->move(w - mTimeLabel->width() - 8, centredTop(h, mTimeLabel));
    mStartTimeEdit->move(mTimeLabel->x() - mStartTimeEdit->width() - 5, centredTop(h, mStartTimeEdit));
    const int sliderX = mBtnStop->geometry().right() + 8;
    const int sliderRight = mStartTimeEdit->x() - 9;
    const int stopCentre = mBtnStop->y() + mBtnStop->height() / 2;
    // The slider spans from 8 pixels past Stop to 9 pixels before the field, inclusive of both
    // ends. It is 20 high, centred on Stop, and held at width 0 when the bar is too narrow.
    m_seekSlider->setGeometry(sliderX, stopCentre - 10, qMax(0, sliderRight - sliderX + 1), 20);
    // The hidden controls keep places of their own.
    m_btnPreviousFrame->move(mBtnPlaySegment->geometry().right() + 1, centredTop(h, m_btnPreviousFrame));
    m_btnNextFrame->move(m_btnPreviousFrame->geometry().right() + 1, centredTop(h, m_btnNextFrame));
    m_lblTime->move(w - m_lblTime->width() - 8, centredTop(h, m_lblTime));
}
