/*
 * Audio settings pane of the format editor: it lists a preset's audio codecs and keeps a working
 * MediaDefInfo in step with its value boxes. setAudioCodecInfo fills the encoder box. A codec
 * change refills the channel, sample-rate and bit-depth boxes, and a channel change refills the
 * bit-rate box, each pick made from the working values. m_filling, raised by FillingGuard, makes
 * OnCmbChange ignore signals caused by the pane's own filling. Focus on a box decides whether
 * choosing or leaving Auto changes m_useAutoFlags. setDefaultInfo loads values in and
 * getDefaultInfo writes the audio fields back.
 */
#include "formats/editor/QAudioSetWidget.h"

#include "formats/editor/FillingGuard.h"
#include "formats/editor/ParamBoxText.h"
#include "formats/records/ChannelsParam.h"
#include "formats/records/CodecParam.h"
#include "widgets/controls/QRNSDComboBox.h"
#include "widgets/windows/QRNInitStyleManager.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>

using namespace MEDIA_FORMAT;

namespace {
// The video auto bits are masked out both when flags are taken in and when they are written back,
// so this pane handles audio bits only.
const FormatAutoFlags kVideoBits = AutoVideoCodec | AutoResolution | AutoFrameRate | AutoVideoBitRate;
const int kBoxWidth = 120, kBoxHeight = 22;

// Places the label right-aligned 10 pixels left of its box and vertically centred; for a box at x
// 200 and a label 60 wide, the label goes to x 130.
void placeLabel(QLabel* label, const QWidget* box)
{
    label->adjustSize();
    label->move(box->x() - 10 - label->width(), box->y() + (box->height() - label->height()) / 2);
}
}

// Orders entries by ascending channel count; a null on either side compares false.
bool cmpChannel(const ChannelsParam* a, const ChannelsParam* b)
{
    return a && b && a->channels < b->channels;
}

QAudioSetWidget::QAudioSetWidget(QWidget* parent)
    : QRNWidget(parent)
{
    setBackgrounColor(Qt::transparent);
    InitBtn();
}

QAudioSetWidget::~QAudioSetWidget() = default;

void QAudioSetWidget::InitBtn()
{
    m_labTitle = new QLabel(this);
    m_labEncoder = new QLabel(this);
    m_labSampleRate = new QLabel(this);
    m_labChannel = new QLabel(this);
    m_labBitRate = new QLabel(this);
    m_labBitDepth = new QLabel(this);
    m_cmbEncoder = new QRNSDComboBox(this);
    m_cmbSampleRate = new QRNSDComboBox(this);
    m_cmbChannel = new QRNSDComboBox(this);
    m_cmbBitRate = new QRNSDComboBox(this);
    m_cmbBitDepth = new QRNSDComboBox(this);
    m_cmbEncoder->setObjectName(QStringLiteral("encoder"));
    m_cmbSampleRate->setObjectName(QStringLiteral("sampleRate"));
    m_cmbChannel->setObjectName(QStringLiteral("channel"));
    m_cmbBitRate->setObjectName(QStringLiteral("bitRate"));
    m_cmbBitDepth->setObjectName(QStringLiteral("bitDepth"));

    for (QLabel* label : {m_labTitle, m_labEncoder, m_labSampleRate, m_labChannel, m_labBitRate, m_labBitDepth})
        QRNInitStyleManager::InitStyle(label, RN_UI::CS_Label, QString(), QStringLiteral("QAudioSetWidget::label"));
    for (QRNSDComboBox* box : {m_cmbEncoder, m_cmbSampleRate, m_cmbChannel, m_cmbBitRate, m_cmbBitDepth}) {
        QRNInitStyleManager::InitStyle(box, RN_UI::CS_DrawnComboBox, QString(), QStringLiteral("QAudioSetWidget::box"));
        box->setFocusPolicy(Qt::ClickFocus);
        box->resize(kBoxWidth, kBoxHeight);
    }
    retranslateUi();
    // Sets the initial visibility: bit depth hidden and bit rate shown, each only if its auto-show
    // member is set.
    if (m_autoShowBitDepth)
        setShowDitDepth(false);
    if (m_autoShowBitRate)
        setShowBitRate(true);

    // Encoder and channel follow currentTextChanged, which also fires when the pane sets them
    // itself, so setDefaultInfo can trigger a refill through them. The other boxes react only to
    // user activation, through textActivated.
    connect(m_cmbEncoder, &QComboBox::currentTextChanged, this, &QAudioSetWidget::OnCmbChange);
    connect(m_cmbChannel, &QComboBox::currentTextChanged, this, &QAudioSetWidget::OnCmbChange);
    for (QRNSDComboBox* box : {m_cmbSampleRate, m_cmbBitRate, m_cmbBitDepth})
        connect(box, &QComboBox::textActivated, this, &QAudioSetWidget::OnCmbChange);
}

void QAudioSetWidget::retranslateUi()
{
    m_labTitle->setText(tr("Audio:"));
    m_labEncoder->setText(tr("Encoder:"));
    m_labSampleRate->setText(tr("Sample Rate:"));
    m_labChannel->setText(tr("Channel:"));
    m_labBitRate->setText(tr("Bitrate:"));
    m_labBitDepth->setText(tr("Bit Depth:"));
    // Label widths change with the language, so the layout is redone.
    resetControlLocation();
}

void QAudioSetWidget::resetControlLocation()
{
    const int w = width();
    m_labTitle->adjustSize();
    m_labTitle->move(66 - m_labTitle->width(), 10 - m_labTitle->height() / 2);
    // Lays the boxes out in two columns: encoder and sample rate end at w/2 + 30, channel and bit
    // rate end 20 pixels from the right edge, and the rows are 8 pixels apart.
    m_cmbEncoder->setGeometry(w / 2 + 30 - m_cmbEncoder->width(), 30, kBoxWidth, kBoxHeight);
    m_cmbSampleRate->setGeometry(m_cmbEncoder->x(), m_cmbEncoder->geometry().bottom() + 8, kBoxWidth, kBoxHeight);
    m_cmbChannel->setGeometry(w - 20 - m_cmbChannel->width(), m_cmbEncoder->y(), kBoxWidth, kBoxHeight);
    m_cmbBitRate->setGeometry(m_cmbChannel->x(), m_cmbSampleRate->y(), kBoxWidth, kBoxHeight);
    // Bit depth takes bit rate's exact place; autoShowBitDepath shows one or the other.
    m_cmbBitDepth->setGeometry(m_cmbBitRate->geometry());
    placeLabel(m_labEncoder, m_cmbEncoder);
    placeLabel(m_labSampleRate, m_cmbSampleRate);
    placeLabel(m_labChannel, m_cmbChannel);
    placeLabel(m_labBitRate, m_cmbBitRate);
    placeLabel(m_labBitDepth, m_cmbBitDepth);
}

void QAudioSetWidget::paintEvent(QPaintEvent* event)
{
    QRNWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(m_splitLineColor);
    // The separator runs from just past the title label, whose right edge is at x 66, to 20 pixels
    // from the right, at the title's centre height.
    painter.drawLine(77, 10, width() - 20, 10);
}

void QAudioSetWidget::setSplitLineColor(const QColor& color)
{
    m_splitLineColor = color;
    update();
}

void QAudioSetWidget::setShowBitRate(bool show)
{
    m_labBitRate->setVisible(show);
    m_cmbBitRate->setVisible(show);
}

void QAudioSetWidget::setShowDitDepth(bool show)
{
    m_labBitDepth->setVisible(show);
    m_cmbBitDepth->setVisible(show);
}

// A codec that uses bit depth shows the bit-depth box in bit rate's place; otherwise the bit-rate
// box is shown.
void QAudioSetWidget::autoShowBitDepath(bool show)
{
    if (m_autoShowBitDepth)
        setShowDitDepth(show);
    if (m_autoShowBitRate)
        setShowBitRate(!show);
}

// The guard makes the clear's signals ignored. When Auto is offered it becomes entry 0, which is
// why later fills offset their picks by the box's count.
void QAudioSetWidget::clearBox(QRNSDComboBox* box, formatAutoPolicy bit)
{
    FillingGuard filling(m_filling);
    box->clear();
    if (offersAuto(bit))
        box->addItem(tr("Auto"));
}

// The first codec whose title matches wins; an empty title or no match leaves info untouched.
void QAudioSetWidget::getCodecInfoByName(const QString& title, AudioCodecInfo& info) const
{
    if (title.isEmpty())
        return;
    for (const AudioCodecInfo& codec : m_codecs) {
        if (codec.codec && codec.codec->title == title) {
            info = codec;
            return;
        }
    }
}

// Resets the current codec and rebuilds the boxes; the bit-depth box is cleared by the codec
// change that follows.
void QAudioSetWidget::setAudioCodecInfo(const std::vector<AudioCodecInfo>& codecs)
{
    m_curCodec = AudioCodecInfo();
    m_codecs = codecs;
    clearBox(m_cmbSampleRate, AutoSampleRate);
    clearBox(m_cmbChannel, AutoChannels);
    clearBox(m_cmbBitRate, AutoAudioBitRate);
    clearBox(m_cmbEncoder, AutoAudioCodec);
    if (m_codecs.empty()) {
        // With no codecs, the codec change only clears the dependent boxes, because no title can
        // match.
        OnCmdCodecChange(tr("Auto"));
    } else {
        bool listed = false;
        {
            FillingGuard filling(m_filling);
            for (const AudioCodecInfo& codec : m_codecs) {
                if (!codec.codec)
                    continue;
                m_cmbEncoder->addItem(codec.codec->title);
                listed = listed || codec.codec->title == m_curInfo.ACode.title;
            }
        }
        // A working codec that is not in the new list is replaced by the first codec, so the pane
        // does not keep a codec it cannot list.
        if (!listed && m_codecs.front().codec) {
            m_curInfo.ACode.setName(m_codecs.front().codec->Name());
            m_curInfo.ACode.title = m_codecs.front().codec->title;
        }
        OnCmdCodecChange(m_curInfo.ACode.title);
    }
    // Re-selects the boxes from the working values without touching the auto flags or the set
    // model.
    setDefaultInfo(m_curInfo, false);
}

void QAudioSetWidget::OnCmdCodecChange(const QString& text)
{
    clearBox(m_cmbChannel, AutoChannels);
    clearBox(m_cmbSampleRate, AutoSampleRate);
    clearBox(m_cmbBitRate, AutoAudioBitRate);
    clearBox(m_cmbBitDepth, AutoBitDepth);
    if (text.isEmpty())
        return;

    QString title = text;
    // Focus marks a user choice. Only then does picking a codec clear the auto bit, or picking
    // Auto set the bit and restore the source default codec.
    if (text.trimmed() != tr("Auto")) {
        if (m_cmbEncoder->hasFocus())
            m_useAutoFlags &= ~FormatAutoFlags(AutoAudioCodec);
    } else {
        if (m_cmbEncoder->hasFocus()) {
            m_useAutoFlags |= AutoAudioCodec;
            const MediaDefInfo defaults = sourceDefaultInfo();
            m_curInfo.ACode.setName(defaults.ACode.Name());
            m_curInfo.ACode.title = defaults.ACode.title;
        }
        // Auto resolves to the working codec, so the dependent boxes still list that codec's
        // values.
        title = m_curInfo.ACode.title;
    }
    m_curCodec = AudioCodecInfo();
    getCodecInfoByName(title, m_curCodec);
    // An unknown title leaves the dependent boxes cleared.
    if (!m_curCodec.codec)
        return;
    m_curInfo.ACode.setName(m_curCodec.codec->Name());
    m_curInfo.ACode.title = m_curCodec.codec->title;

    // Each pick is made against the working value before the box is filled: filling it
    // selects its first entry, and that must not count as a choice.
    std::stable_sort(m_curCodec.channels.begin(), m_curCodec.channels.end(), cmpChannel);
    if (!m_curCodec.channels.isEmpty()) {
        QVector<int> counts;
        for (const ChannelsParam* entry : m_curCodec.channels)
            counts.append(entry ? entry->channels : 0);
        // Example: counts {1, 2, 6}, working 4 channels and an Auto entry present: chosen is 1 and
        // offset is 1, so index 2, showing 2, is selected and Channels becomes 2.
        const int chosen = pickNotAbove(counts, m_curInfo.Channels);
        const int offset = m_cmbChannel->count();
        {
            FillingGuard filling(m_filling);
            for (int count : counts)
                m_cmbChannel->addItem(QString::number(count));
        }
        // Under Auto the bit-rate list is still filled, from the working channel count.
        if (showsAuto(AutoChannels)) {
            OnCmdChannelChange(tr("Auto"));
        } else {
            {
                FillingGuard filling(m_filling);
                m_cmbChannel->setCurrentIndex(offset + chosen);
            }
            m_curInfo.Channels = counts.at(chosen);
            OnCmdChannelChange(m_cmbChannel->currentText());
        }
    }

    if (QMediaFormatsParam* rates = m_curCodec.sampleRates) {
        // pickNotAbove needs ascending values, so the list is sorted in place first.
        std::sort(rates->values.begin(), rates->values.end());
        if (!rates->values.isEmpty()) {
            const int chosen = pickNotAbove(rates->values, m_curInfo.SampleRate);
            const int offset = m_cmbSampleRate->count();
            FillingGuard filling(m_filling);
            for (int rate : rates->values)
                m_cmbSampleRate->addItem(QStringLiteral("%1 Hz").arg(rate));
            if (showsAuto(AutoSampleRate)) {
                // Index 0 is the Auto entry that clearBox added when Auto is offered.
                m_cmbSampleRate->setCurrentIndex(0);
            } else {
                m_cmbSampleRate->setCurrentIndex(offset + chosen);
                m_curInfo.SampleRate = rates->values.at(chosen);
            }
        }
    }

    // Bit depth and bit rate share one place on the pane, so the codec decides which of them
    // shows.
    autoShowBitDepath(m_curCodec.useBitDepth);

    if (m_curCodec.useBitDepth && !m_curCodec.bitDepths.isEmpty()) {
        const int chosen = pickNotAbove(m_curCodec.bitDepths, m_curInfo.BitDepth);
        const int offset = m_cmbBitDepth->count();
        FillingGuard filling(m_filling);
        for (int depth : m_curCodec.bitDepths)
            m_cmbBitDepth->addItem(QStringLiteral("%1 bit").arg(depth));
        if (showsAuto(AutoBitDepth)) {
            m_cmbBitDepth->setCurrentIndex(0);
        } else {
            m_cmbBitDepth->setCurrentIndex(offset + chosen);
            m_curInfo.BitDepth = m_curCodec.bitDepths.at(chosen);
        }
    }
}

void QAudioSetWidget::OnCmdChannelChange(const QString& text)
{
    // Bit rates depend on the channel count, so this box is rebuilt on every channel change.
    clearBox(m_cmbBitRate, AutoAudioBitRate);
    if (text.isEmpty())
        return;
    QString count = text;
    if (text.trimmed() != tr("Auto")) {
        if (m_cmbChannel->hasFocus())
            m_useAutoFlags &= ~FormatAutoFlags(AutoChannels);
    } else {
        if (m_cmbChannel->hasFocus()) {
            m_useAutoFlags |= AutoChannels;
            m_curInfo.Channels = sourceDefaultInfo().Channels;
        }
        count = QString::number(m_curInfo.Channels);
    }

    // A non-numeric text gives 0, which matches no entry and leaves the box with only what
    // clearBox put in.
    const int n = count.toInt();
    int selected = 0;
    int selectedRate = 0;
    bool found = false;
    // Every entry with this count contributes its rates, appended one list after another.
    for (ChannelsParam* entry : m_curCodec.channels) {
        if (!entry || entry->channels != n)
            continue;
        m_curInfo.Channels = n;
        QMediaFormatsParam* list = entry->bitRate;
        if (!list)
            continue;
        std::sort(list->values.begin(), list->values.end());
        const int offset = m_cmbBitRate->count();
        for (int i = 0; i < list->values.size(); ++i) {
            const int rate = list->values.at(i);
            m_cmbBitRate->addItem(QStringLiteral("%1 kbps").arg(rate));
            // The last rate that is either the list's middle value or not above the working rate
            // wins. Example: with rates {96, 128, 192, 320}, midData 192 and working rate 128, the
            // rates 96, 128 and 192 qualify, so 192 is selected.
            if ((list->midData > 0 && rate == list->midData) || rate <= m_curInfo.ABitRate) {
                selected = offset + i;
                selectedRate = rate;
                found = true;
            }
        }
    }

    if (showsAuto(AutoAudioBitRate)) {
        m_cmbBitRate->setCurrentIndex(0);
        return;
    }
    // Without a match the working rate is kept and index 0 is shown.
    if (found) {
        m_curInfo.ABitRate = selectedRate;
        if (m_setModel == CustomModel)
            m_customBitRate = selectedRate;
    }
    m_cmbBitRate->setCurrentIndex(selected);
}

// Shared handling for boxes that carry only a number. A numeric choice goes through take. Auto
// chosen by the user sets the bit and restores the field's source default. Auto reached without
// focus changes nothing.
template <typename Take>
void QAudioSetWidget::takeChoice(QRNSDComboBox* box, formatAutoPolicy bit, int MediaDefInfo::*field, Take take)
{
    const QString text = box->currentText();
    if (text != tr("Auto")) {
        if (box->hasFocus())
            m_useAutoFlags &= ~FormatAutoFlags(bit);
        take(leadingNumber(text));
    } else if (box->hasFocus()) {
        m_useAutoFlags |= bit;
        m_curInfo.*field = sourceDefaultInfo().*field;
    }
}

void QAudioSetWidget::OnCmbChange(const QString& text)
{
    // Signals caused by the pane filling its own boxes are not user choices.
    if (m_filling)
        return;
    QObject* box = sender();
    if (box == m_cmbEncoder) {
        OnCmdCodecChange(text);
    } else if (box == m_cmbChannel) {
        OnCmdChannelChange(text);
    } else if (box == m_cmbSampleRate) {
        takeChoice(m_cmbSampleRate, AutoSampleRate, &MediaDefInfo::SampleRate, [this](int rate) {
            if (rate > 0)
                m_curInfo.SampleRate = rate;
        });
    } else if (box == m_cmbBitRate) {
        takeChoice(m_cmbBitRate, AutoAudioBitRate, &MediaDefInfo::ABitRate, [this](int rate) {
            if (rate == 0)
                return;
            m_curInfo.ABitRate = rate;
            if (m_setModel == CustomModel)
                m_customBitRate = rate;
        });
    } else if (box == m_cmbBitDepth) {
        takeChoice(m_cmbBitDepth, AutoBitDepth, &MediaDefInfo::BitDepth, [this](int depth) {
            if (depth != 0)
                m_curInfo.BitDepth = depth;
        });
    }
    // After any user change, the custom bit rate follows the working rate.
    m_customBitRate = m_curInfo.ABitRate;
    emit emitFormatChange();
}

void QAudioSetWidget::setDefaultInfo(MediaDefInfo info, bool reset)
{
    m_curInfo = info;
    // A reset also adopts the preset's audio auto flags and its set model. The custom bit rate
    // comes from the preset only when its model is custom, and otherwise from the source default.
    if (reset) {
        m_useAutoFlags = info.UseAutoFlags & ~kVideoBits;
        m_setModel = info.SetModel;
        m_customBitRate = info.SetModel == CustomModel ? info.ABitRate : sourceDefaultInfo().ABitRate;
    }
    // Shows Auto when the bit is in Auto, else the value's text if the value is positive, else the
    // first entry. A text the box does not list leaves its selection as it was.
    const auto show = [this](QRNSDComboBox* box, formatAutoPolicy bit, int value, const QString& text) {
        if (showsAuto(bit))
            box->setCurrentText(tr("Auto"));
        else if (value > 0)
            box->setCurrentText(text);
        else if (box->count() > 0)
            box->setCurrentIndex(0);
    };
    // Setting the encoder text can run OnCmdCodecChange through currentTextChanged, which picks
    // new values into m_curInfo.
    if (showsAuto(AutoAudioCodec))
        m_cmbEncoder->setCurrentText(tr("Auto"));
    else if (!info.ACode.title.isEmpty())
        m_cmbEncoder->setCurrentText(info.ACode.title);
    else if (m_cmbEncoder->count() > 0)
        m_cmbEncoder->setCurrentIndex(0);
    show(m_cmbChannel, AutoChannels, info.Channels, QString::number(info.Channels));
    // The codec and channel boxes refill the others by their own picks; the values given
    // are what the pane holds, so the numbers shown and the numbers kept agree.
    m_curInfo.Channels = info.Channels;
    m_curInfo.SampleRate = info.SampleRate;
    m_curInfo.ABitRate = info.ABitRate;
    m_curInfo.BitDepth = info.BitDepth;
    show(m_cmbSampleRate, AutoSampleRate, info.SampleRate, QStringLiteral("%1 Hz").arg(info.SampleRate));
    show(m_cmbBitRate, AutoAudioBitRate, info.ABitRate, QStringLiteral("%1 kbps").arg(info.ABitRate));
    show(m_cmbBitDepth, AutoBitDepth, info.BitDepth, QStringLiteral("%1 bit").arg(info.BitDepth));
}

// Only the audio fields are copied. The pane's audio auto bits are added to the flags already in
// info; bits already set there are not cleared.
void QAudioSetWidget::getDefaultInfo(MediaDefInfo& info)
{
    info.ACode.setName(m_curInfo.ACode.Name());
    info.ACode.title = m_curInfo.ACode.title;
    info.Channels = m_curInfo.Channels;
    info.ABitRate = m_curInfo.ABitRate;
    info.BitDepth = m_curInfo.BitDepth;
    info.SampleRate = m_curInfo.SampleRate;
    info.UseAutoFlags |= m_useAutoFlags & ~kVideoBits;
}

// Uses the bit-rate list of the last channel entry that matches the working count; without one,
// nothing changes, not even the box.
void QAudioSetWidget::OnSetModelChange(FormatSetModel model)
{
    m_setModel = model;
    QMediaFormatsParam* list = nullptr;
    for (ChannelsParam* entry : m_curCodec.channels) {
        if (entry && entry->channels == m_curInfo.Channels)
            list = entry->bitRate;
    }
    if (!list)
        return;
    int rate = m_curInfo.ABitRate;
    // High quality and small size take the list's high and low values, custom restores the rate
    // last chosen under custom, and any other model keeps the working rate.
    switch (model) {
    case HighQualityModel: rate = list->highData; break;
    case SmallSizeModel: rate = list->lowData; break;
    case CustomModel: rate = m_customBitRate; break;
    default: break;
    }
    // A rate not above zero is ignored both for the working value and for the box.
    if (rate > 0)
        m_curInfo.ABitRate = rate;
    if (showsAuto(AutoAudioBitRate))
        m_cmbBitRate->setCurrentText(tr("Auto"));
    else if (rate >= 1)
        m_cmbBitRate->setCurrentText(QStringLiteral("%1 kbps").arg(rate));
}
