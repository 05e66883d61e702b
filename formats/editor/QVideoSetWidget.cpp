/*
 * Edits the video part of a preset held in m_curInfo, filling five combo boxes in a cascade.
 * setVideoCodecInfo fills the encoder box and calls OnCmdCodecChange, which refills the resolution
 * and frame-rate boxes and calls OnCmdResolutionChange, which refills the bit-rate box. User
 * changes arrive in OnCmbChange. Signals raised while m_filling is nonzero (inside FillingGuard
 * scopes) are ignored there, so refills made by code don't count as picks. The two edit-finish
 * slots check typed resolution and bit-rate text. setDefaultInfo loads a record, getDefaultInfo
 * writes the pane's values back, and OnSetModelChange maps a quality mode to a bit rate.
 */
#include "formats/editor/QVideoSetWidget.h"

#include "formats/editor/FillingGuard.h"
#include "formats/editor/ParamBoxText.h"
#include "formats/records/CodecParam.h"
#include "formats/records/FrameRateParam.h"
#include "formats/records/QResolutionsParam.h"
#include "formats/records/ResolutionText.h"
#include "widgets/controls/QRNSDComboBox.h"
#include "widgets/windows/QRNInitStyleManager.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace MEDIA_FORMAT;

namespace {
// These are the audio auto bits. They are masked out both when the record's flags are taken and
// when they are written back, so this pane only moves the video bits.
const FormatAutoFlags kAudioBits = AutoAudioCodec | AutoChannels | AutoSampleRate | AutoAudioBitRate | AutoBitDepth;
const int kBoxWidth = 120, kBoxHeight = 22;
// This is the upper bound for a typed bit rate, in the same kbps units as the box text.
const int kMaxBitRate = 1000000;

void placeLabel(QLabel* label, const QWidget* box)
{
    label->adjustSize();
    // The label's right edge ends 10 px left of the box, and the label is centred on the box's
    // height.
    label->move(box->x() - 10 - label->width(), box->y() + (box->height() - label->height()) / 2);
}

QString frameRateText(float value)
{
    // Precision 6 with 'g' gives "29.97 fps" for 29.97f and "30 fps" for 30. takeFrameRate splits
    // at the space to read the number back.
    return QString::number(double(value), 'g', 6) + QStringLiteral(" fps");
}

QSize parsedSize(const QString& text)
{
    // The size starts at 0x0. OnResolutionEditFinish rejects a result with either side zero.
    QSize size(0, 0);
    ParseResolutionText(size, text);
    return size;
}

quint64 areaOf(int width, int height)
{
    // Each side goes through quint32 and is multiplied in 64 bits, so 3840x2160 gives 8294400 with
    // no int overflow. A negative side wraps to a large unsigned value.
    return quint64(quint32(width)) * quint64(quint32(height));
}

// A rate as the codec library takes it. The three NTSC rates and whole rates keep their
// customary fractions; any other rate is the exact fraction of its decimal text, so
// 12.5 fps becomes 25/2 rather than 12/1.
FrameRate frameRateOf(const QString& number, float value)
{
    FrameRate rate;
    rate.value = value;
    // The three NTSC branches keep scale 1001, so 23.976 becomes 24000/1001.
    rate.scale = 1001;
    if (value > 23.5f && value < 23.99f) {
        rate.fps = 24000;
    } else if (value > 29.5f && value < 29.99f) {
        rate.fps = 30000;
    } else if (value > 59.5f && value < 59.99f) {
        rate.fps = 60000;
    } else {
        // Adding 0.01 before truncating turns a float such as 24.9999 into 25.
        rate.fps = int(value + 0.01f);
        rate.scale = 1;
        if (std::fabs(value - std::round(value)) < 0.01f)
            return rate;
        const QString whole = number.section(QLatin1Char('.'), 0, 0);
        // At most six fraction digits are used. For "12.5" the parts are "12" and "5", the
        // denominator is 10 and the numerator is 125; gcd 5 reduces this to 25/2.
        const QString fraction = number.section(QLatin1Char('.'), 1).left(6);
        bool wholeOk = false, fractionOk = false;
        const qint64 integral = whole.toLongLong(&wholeOk);
        const qint64 digits = fraction.toLongLong(&fractionOk);
        // If either part is not plain integer text, the rounded whole rate with scale 1 is kept.
        if (!wholeOk || !fractionOk || integral < 0)
            return rate;
        qint64 denominator = 1;
        for (int i = 0; i < fraction.size(); ++i)
            denominator *= 10;
        qint64 numerator = integral * denominator + digits;
        const qint64 common = std::gcd(numerator, denominator);
        rate.fps = int(numerator / common);
        rate.scale = int(denominator / common);
    }
    return rate;
}
}

bool cmpFrameRate(const FrameRate& a, const FrameRate& b)
{
    return a.value < b.value;
}

bool cmpResolution(const QResolutionsParam* a, const QResolutionsParam* b)
{
    if (!a || !b)
        return false;
    // Widths compare as unsigned, so a negative width sorts after every positive one.
    if (quint32(a->width) != quint32(b->width))
        return quint32(a->width) < quint32(b->width);
    return quint32(a->height) < quint32(b->height);
}

QVideoSetWidget::QVideoSetWidget(QWidget* parent)
    : QRNWidget(parent)
{
    InitBtn();
    setBackgrounColor(Qt::transparent);
}

QVideoSetWidget::~QVideoSetWidget() = default;

void QVideoSetWidget::InitBtn()
{
    m_cmbResolution = new QRNSDComboBox(this);
    m_cmbFrameRate = new QRNSDComboBox(this);
    m_cmbEncoder = new QRNSDComboBox(this);
    m_cmbBitRate = new QRNSDComboBox(this);
    m_cmbQuality = new QRNSDComboBox(this);
    m_labEncoder = new QLabel(this);
    m_labFrameRate = new QLabel(this);
    m_labBitRate = new QLabel(this);
    m_labTitle = new QLabel(this);
    m_labResolution = new QLabel(this);
    m_labQuality = new QLabel(this);
    m_cmbResolution->setObjectName(QStringLiteral("resolution"));
    m_cmbFrameRate->setObjectName(QStringLiteral("frameRate"));
    m_cmbEncoder->setObjectName(QStringLiteral("encoder"));
    m_cmbBitRate->setObjectName(QStringLiteral("bitRate"));
    m_cmbQuality->setObjectName(QStringLiteral("quality"));

    for (QLabel* label : {m_labEncoder, m_labFrameRate, m_labBitRate, m_labTitle, m_labResolution, m_labQuality})
        QRNInitStyleManager::InitStyle(label, RN_UI::CS_Label, QString(), QStringLiteral("QVideoSetWidget::label"));
    for (QRNSDComboBox* box : {m_cmbResolution, m_cmbFrameRate, m_cmbEncoder, m_cmbBitRate, m_cmbQuality}) {
        QRNInitStyleManager::InitStyle(box, RN_UI::CS_DrawnComboBox, QString(), QStringLiteral("QVideoSetWidget::box"));
        box->resize(kBoxWidth, kBoxHeight);
    }
    // Only the resolution and bit-rate boxes are editable. lineEdit() is null for a box that isn't
    // editable, so this must come before the editingFinished connections below.
    m_cmbResolution->setEditable(true);
    m_cmbBitRate->setEditable(true);
    // hasFocus() is how the handlers tell a user pick from a change made by code. With click focus
    // these boxes gain focus by mouse only.
    for (QRNSDComboBox* box : {m_cmbFrameRate, m_cmbQuality, m_cmbEncoder})
        box->setFocusPolicy(Qt::ClickFocus);
    retranslateUi();
    // "Auto" is index 0 and 10%…100% follow at indexes 1–10. setDefaultInfo relies on index 0
    // meaning Auto.
    m_cmbQuality->addItem(tr("Auto"));
    for (int percent = 10; percent <= 100; percent += 10)
        m_cmbQuality->addItem(QStringLiteral("%1%").arg(percent));

    // The encoder and resolution boxes react to every text change, including fills by code, which
    // is why those fills are guarded. The other three use textActivated, which only a user choice
    // raises.
    connect(m_cmbEncoder, &QComboBox::currentTextChanged, this, &QVideoSetWidget::OnCmbChange);
    connect(m_cmbResolution, &QComboBox::currentTextChanged, this, &QVideoSetWidget::OnCmbChange);
    for (QRNSDComboBox* box : {m_cmbBitRate, m_cmbFrameRate, m_cmbQuality})
        connect(box, &QComboBox::textActivated, this, &QVideoSetWidget::OnCmbChange);
    connect(m_cmbResolution->lineEdit(), &QLineEdit::editingFinished, this, &QVideoSetWidget::OnResolutionEditFinish);
    connect(m_cmbBitRate->lineEdit(), &QLineEdit::editingFinished, this, &QVideoSetWidget::OnBitRateEidtFinish);
    // The quality row stays hidden until a codec with useQuality shows it, as long as auto-show is
    // on.
    showQuality(false);
}

void QVideoSetWidget::retranslateUi()
{
    m_labTitle->setText(tr("Video:"));
    m_labEncoder->setText(tr("Encoder:"));
    m_labFrameRate->setText(tr("Frame Rate:"));
    m_labBitRate->setText(tr("Bitrate:"));
    m_labResolution->setText(tr("Resolution:"));
    m_labQuality->setText(tr("Quality:"));
    for (QLabel* label : {m_labEncoder, m_labFrameRate, m_labBitRate, m_labTitle, m_labResolution, m_labQuality})
        label->adjustSize();
    resetControlLocation();
}

void QVideoSetWidget::resetControlLocation()
{
    const int w = width();
    // The title's right edge sits at x = 66, centred on y = 10, beside the split line paintEvent
    // draws from x = 77.
    m_labTitle->move(66 - m_labTitle->width(), 10 - m_labTitle->height() / 2);
    // The encoder column's right edge is at width/2 + 30, and the frame-rate box sits 8 px below
    // it. The resolution column ends 20 px from the right edge. The quality box takes the bit-rate
    // box's exact rectangle.
    m_cmbEncoder->setGeometry(w / 2 + 30 - m_cmbEncoder->width(), 30, kBoxWidth, kBoxHeight);
    m_cmbFrameRate->setGeometry(m_cmbEncoder->x(), m_cmbEncoder->geometry().bottom() + 8, kBoxWidth, kBoxHeight);
    m_cmbResolution->setGeometry(w - 20 - m_cmbResolution->width(), m_cmbEncoder->y(), kBoxWidth, kBoxHeight);
    m_cmbBitRate->setGeometry(m_cmbResolution->x(), m_cmbFrameRate->y(), kBoxWidth, kBoxHeight);
    m_cmbQuality->setGeometry(m_cmbBitRate->geometry());
    placeLabel(m_labEncoder, m_cmbEncoder);
    placeLabel(m_labFrameRate, m_cmbFrameRate);
    placeLabel(m_labResolution, m_cmbResolution);
    placeLabel(m_labBitRate, m_cmbBitRate);
    placeLabel(m_labQuality, m_cmbQuality);
}

void QVideoSetWidget::paintEvent(QPaintEvent* event)
{
    QRNWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(m_splitLineColor);
    painter.drawLine(77, 10, width() - 20, 10);
}

void QVideoSetWidget::setSplitLineColor(const QColor& color)
{
    m_splitLineColor = color;
    update();
}

void QVideoSetWidget::showQuality(bool show)
{
    m_labQuality->setVisible(show);
    m_cmbQuality->setVisible(show);
}

void QVideoSetWidget::showBitRate(bool show)
{
    m_labBitRate->setVisible(show);
    m_cmbBitRate->setVisible(show);
}

void QVideoSetWidget::clearBox(QRNSDComboBox* box, formatAutoPolicy bit)
{
    FillingGuard filling(m_filling);
    // Clearing is guarded so the resulting text change doesn't reach OnCmbChange. When the flag
    // offers Auto, it goes back in at index 0, and the fill code later uses count() as the offset
    // of the real entries.
    box->clear();
    if (offersAuto(bit))
        box->addItem(tr("Auto"));
}

QString QVideoSetWidget::workingResolutionText() const
{
    QString text;
    FormatResolutionText(text, QSize(m_curInfo.width, m_curInfo.height), QStringLiteral("x"));
    return text;
}

void QVideoSetWidget::getCodecInfoByName(const QString& title, VideoCodecInfo& info) const
{
    // An empty title matches nothing and leaves the record as it was.
    if (title.isEmpty())
        return;
    for (const VideoCodecInfo& codec : m_codecs) {
        if (codec.codec && codec.codec->title == title) {
            info = codec;
            return;
        }
    }
}

QMediaFormatsParam* QVideoSetWidget::getBitRate(const QString& resolution, bool nearest) const
{
    if (!m_curCodec.codec || resolution.isEmpty())
        return nullptr;
    const QSize size = parsedSize(resolution);
    QMediaFormatsParam* found = nullptr;
    // In nearest mode the loop keeps the last qualifying entry, in the list's stored order, which
    // OnCmdCodecChange sorts by width then height. For entries 1280x720 and 1920x1080, asking for
    // 1600x900 (area 1440000) returns 1280x720's list; asking for anything smaller than all
    // entries returns null.
    for (QResolutionsParam* entry : m_curCodec.resolutions) {
        if (!entry)
            continue;
        if (!nearest) {
            if (entry->width == size.width() && entry->height == size.height())
                return entry->bitRate;
        } else if (areaOf(entry->width, entry->height) <= areaOf(size.width(), size.height())) {
            found = entry->bitRate;
        }
    }
    return found;
}

void QVideoSetWidget::setVideoCodecInfo(const std::vector<VideoCodecInfo>& codecs)
{
    // The old codec is dropped first, so nothing below reads a codec from the previous list.
    m_curCodec = VideoCodecInfo();
    m_codecs = codecs;
    clearBox(m_cmbEncoder, AutoVideoCodec);
    clearBox(m_cmbResolution, AutoResolution);
    clearBox(m_cmbFrameRate, AutoFrameRate);
    {
        FillingGuard filling(m_filling);
        // The bit-rate box gets no Auto here. OnCmdResolutionChange adds it when it refills the
        // box.
        m_cmbBitRate->clear();
        for (const VideoCodecInfo& codec : m_codecs) {
            if (codec.codec)
                m_cmbEncoder->addItem(codec.codec->title);
        }
    }
    // The first entry is the box's text now, and the codec it names is taken.
    if (m_cmbEncoder->count() > 0)
        OnCmdCodecChange(m_cmbEncoder->currentText());
}

void QVideoSetWidget::OnCmdCodecChange(const QString& text)
{
    clearBox(m_cmbResolution, AutoResolution);
    clearBox(m_cmbFrameRate, AutoFrameRate);
    {
        FillingGuard filling(m_filling);
        m_cmbBitRate->clear();
    }
    if (text.isEmpty())
        return;

    QString title = text;
    if (text != tr("Auto")) {
        // The auto flag moves only when the encoder box has focus, that is, for a user pick. Fills
        // by code leave it alone.
        if (m_cmbEncoder->hasFocus())
            m_useAutoFlags &= ~FormatAutoFlags(AutoVideoCodec);
    } else {
        if (m_cmbEncoder->hasFocus()) {
            m_useAutoFlags |= AutoVideoCodec;
            // Picking Auto takes the source default's codec. When Auto comes from code, whatever
            // codec m_curInfo already names is kept.
            const MediaDefInfo defaults = sourceDefaultInfo();
            m_curInfo.VCode.setName(defaults.VCode.Name());
            m_curInfo.VCode.title = defaults.VCode.title;
        }
        title = m_curInfo.VCode.title;
    }
    // The record is reset before the lookup, so an unknown title leaves no stale codec. The boxes
    // then keep only their Auto entries.
    m_curCodec = VideoCodecInfo();
    getCodecInfoByName(title, m_curCodec);
    if (!m_curCodec.codec)
        return;
    m_curInfo.VCode.setName(m_curCodec.codec->Name());
    m_curInfo.VCode.title = m_curCodec.codec->title;

    // Picks are made against the working values before a box is filled: filling it
    // selects its first entry, and that must not count as a choice.
    std::stable_sort(m_curCodec.resolutions.begin(), m_curCodec.resolutions.end(), cmpResolution);
    if (!m_curCodec.resolutions.isEmpty()) {
        const quint64 working = areaOf(m_curInfo.width, m_curInfo.height);
        // chosen is the last entry whose area fits the working size, or 0 when none does. With
        // 640x480, 1280x720 and 1920x1080 and a working 1600x900, chosen is 1.
        int chosen = 0;
        // This offset is 1 when the box has an Auto entry and 0 otherwise.
        const int offset = m_cmbResolution->count();
        {
            FillingGuard filling(m_filling);
            for (int i = 0; i < m_curCodec.resolutions.size(); ++i) {
                const QResolutionsParam* entry = m_curCodec.resolutions.at(i);
                const int width = entry ? entry->width : 0, height = entry ? entry->height : 0;
                m_cmbResolution->addItem(QStringLiteral("%1x%2").arg(width).arg(height));
                if (areaOf(width, height) <= working)
                    chosen = i;
            }
        }
        if (showsAuto(AutoResolution)) {
            // With Auto in effect, the box stays on Auto and the bit rates are read for the
            // working size.
            OnCmdResolutionChange(tr("Auto"));
        } else {
            {
                FillingGuard filling(m_filling);
                // The selection is set silently and then handled once by the explicit call, after
                // the working size has snapped to the chosen entry.
                m_cmbResolution->setCurrentIndex(offset + chosen);
            }
            if (const QResolutionsParam* entry = m_curCodec.resolutions.at(chosen)) {
                m_curInfo.width = entry->width;
                m_curInfo.height = entry->height;
            }
            OnCmdResolutionChange(m_cmbResolution->currentText());
        }
    }

    if (m_curCodec.frameRates && !m_curCodec.frameRates->frameRates.isEmpty()) {
        // The rates are sorted as a copy, so the codec's own list keeps its order. chosen is the
        // last rate not above the working one: with 24, 25, 30 and 60 and a working 29.97, that is
        // 25.
        QVector<FrameRate> rates = m_curCodec.frameRates->frameRates;
        std::stable_sort(rates.begin(), rates.end(), cmpFrameRate);
        int chosen = 0;
        for (int i = 0; i < rates.size(); ++i) {
            if (rates.at(i).value <= m_curInfo.frameRate.value)
                chosen = i;
        }
        const int offset = m_cmbFrameRate->count();
        // This guard stays in force to the end of the method, so the quality text set below is
        // silent as well.
        FillingGuard filling(m_filling);
        for (const FrameRate& rate : rates)
            m_cmbFrameRate->addItem(frameRateText(rate.value));
        if (showsAuto(AutoFrameRate)) {
            m_cmbFrameRate->setCurrentIndex(0);
        } else {
            m_cmbFrameRate->setCurrentIndex(offset + chosen);
            // The working rate snaps to the rate shown.
            m_curInfo.frameRate = rates.at(chosen);
        }
    }

    if (m_autoShowQuality)
        showQuality(m_curCodec.useQuality);
    if (m_autoShowBitRate)
        showBitRate(m_curCodec.useBitRate);
    // The codec's preset quality is only shown here. m_curInfo.Quality changes only through a user
    // pick or setDefaultInfo.
    if (m_curCodec.quality > 0)
        m_cmbQuality->setCurrentText(QStringLiteral("%1%").arg(m_curCodec.quality));
    // This is emitted only once a codec has been found, handing its audio codecs on.
    emit emitAudioCodeChange(m_curCodec.ACode);
}

void QVideoSetWidget::OnCmdResolutionChange(const QString& text)
{
    // The bit-rate box is emptied even when the text is empty.
    clearBox(m_cmbBitRate, AutoVideoBitRate);
    if (text.isEmpty())
        return;
    QString resolution = text;
    if (text != tr("Auto")) {
        if (m_cmbResolution->hasFocus())
            m_useAutoFlags &= ~FormatAutoFlags(AutoResolution);
    } else {
        if (m_cmbResolution->hasFocus()) {
            m_useAutoFlags |= AutoResolution;
            const MediaDefInfo defaults = sourceDefaultInfo();
            m_curInfo.width = defaults.width;
            m_curInfo.height = defaults.height;
        }
        // Auto resolves to the working size, which a user pick of Auto has just reset to the
        // source default.
        resolution = workingResolutionText();
    }
    QMediaFormatsParam* list = getBitRate(resolution, true);
    if (!list || list->values.isEmpty())
        return;
    const QSize size = parsedSize(resolution);
    // The working size takes the requested text, not the entry found. 1600x900 stays 1600x900 even
    // though the bit rates come from 1280x720's list.
    m_curInfo.width = size.width();
    m_curInfo.height = size.height();

    // The codec's list is sorted in place, so the stored values keep that order.
    std::sort(list->values.begin(), list->values.end());
    const int offset = m_cmbBitRate->count();
    int selected = offset;
    int selectedRate = list->values.first();
    {
        FillingGuard filling(m_filling);
        for (int i = 0; i < list->values.size(); ++i) {
            const int rate = list->values.at(i);
            m_cmbBitRate->addItem(QStringLiteral("%1 kbps").arg(rate));
            // Since values ascend, the selection is the largest of: the first entry, midData, and
            // the highest value not above the working rate. For 1000, 2000 and 4000 with midData
            // 2000: a working 3000 picks 2000, a working 5000 picks 4000, and a working 500 picks
            // 2000.
            if ((list->midData > 0 && rate == list->midData) || i == 0 || rate <= m_curInfo.VBitRate) {
                selected = offset + i;
                selectedRate = rate;
            }
        }
    }
    FillingGuard filling(m_filling);
    if (showsAuto(AutoVideoBitRate)) {
        // Under Auto the box shows Auto and the working rate is left untouched.
        m_cmbBitRate->setCurrentIndex(0);
        return;
    }
    m_cmbBitRate->setCurrentIndex(selected);
    keepBitRate(selectedRate);
}

void QVideoSetWidget::keepBitRate(int rate)
{
    m_curInfo.VBitRate = rate;
    // Only a rate kept in Custom mode is remembered, and OnSetModelChange restores it when Custom
    // is chosen again.
    if (m_setModel == CustomModel)
        m_customBitRate = rate;
}

void QVideoSetWidget::takeFrameRate()
{
    const QString text = m_cmbFrameRate->currentText();
    if (text != tr("Auto")) {
        if (m_cmbFrameRate->hasFocus())
            m_useAutoFlags &= ~FormatAutoFlags(AutoFrameRate);
        // "29.97 fps" yields "29.97". Unparsable or non-positive text leaves the working rate as
        // it is.
        const QString number = text.section(QLatin1Char(' '), 0, 0);
        const float value = number.toFloat();
        if (value > 0)
            m_curInfo.frameRate = frameRateOf(number, value);
    } else if (m_cmbFrameRate->hasFocus()) {
        m_useAutoFlags |= AutoFrameRate;
        m_curInfo.frameRate = sourceDefaultInfo().frameRate;
    }
}

void QVideoSetWidget::takeBitRate()
{
    const QString text = m_cmbBitRate->currentText();
    if (text != tr("Auto")) {
        if (m_cmbBitRate->hasFocus())
            m_useAutoFlags &= ~FormatAutoFlags(AutoVideoBitRate);
        const int rate = leadingNumber(text);
        // A leading number of 0 leaves the working rate as it was.
        if (rate != 0)
            keepBitRate(rate);
    } else if (m_cmbBitRate->hasFocus()) {
        m_useAutoFlags |= AutoVideoBitRate;
        m_curInfo.VBitRate = sourceDefaultInfo().VBitRate;
    }
}

void QVideoSetWidget::OnCmbChange(const QString& text)
{
    // Changes made by code while a guard is held stop here.
    if (m_filling)
        return;
    QObject* box = sender();
    if (box == m_cmbEncoder) {
        OnCmdCodecChange(text);
    } else if (box == m_cmbResolution) {
        OnCmdResolutionChange(text);
    } else if (box == m_cmbFrameRate) {
        takeFrameRate();
    } else if (box == m_cmbBitRate) {
        takeBitRate();
    } else if (box == m_cmbQuality) {
        const QString current = m_cmbQuality->currentText();
        const int percent = current.indexOf(QLatin1Char('%'));
        // "Auto" has no '%' and so gives 0; "70%" gives 70.
        m_curInfo.Quality = percent < 0 ? 0 : current.left(percent).toInt();
    }
    // After every accepted change, the remembered custom rate follows the working rate, whatever
    // the mode.
    m_customBitRate = m_curInfo.VBitRate;
    emit emitFormatChange();
}

void QVideoSetWidget::OnResolutionEditFinish()
{
    const QString text = m_cmbResolution->currentText();
    // Typed Auto is accepted as it stands when the output matches the source.
    if (text == tr("Auto") && m_sameSource)
        return;
    const QSize size = parsedSize(text);
    if (size.width() == 0 || size.height() == 0) {
        // Taking the typed entry out moves the box to a neighbour, which is no choice.
        const QString working = workingResolutionText();
        // The text may have been added as an item when it was entered, so that item is removed
        // before the box is rewritten with the working size.
        const int typed = m_cmbResolution->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (typed >= 0) {
            FillingGuard filling(m_filling);
            m_cmbResolution->removeItem(typed);
        }
        m_cmbResolution->setEditText(working);
        return;
    }
    // A valid typed size counts as a user choice even without the focus test.
    m_useAutoFlags &= ~FormatAutoFlags(AutoResolution);
    m_curInfo.width = size.width();
    m_curInfo.height = size.height();
    // The box is rewritten from the working size in W x H form with "x".
    m_cmbResolution->setEditText(workingResolutionText());
}

void QVideoSetWidget::OnBitRateEidtFinish()
{
    const QString text = m_cmbBitRate->currentText();
    if (text == tr("Auto") && m_sameSource)
        return;
    int rate = leadingNumber(text);
    if (rate < 1) {
        // No guard is needed here: this box reacts only to textActivated, which removal by code
        // never raises.
        const int typed = m_cmbBitRate->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (typed >= 0)
            m_cmbBitRate->removeItem(typed);
        m_cmbBitRate->setEditText(QStringLiteral("%1 kbps").arg(m_curInfo.VBitRate));
        return;
    }
    // A typed 2000000 becomes 1000000.
    rate = std::min(rate, kMaxBitRate);
    m_useAutoFlags &= ~FormatAutoFlags(AutoVideoBitRate);
    keepBitRate(rate);
    m_cmbBitRate->setEditText(QStringLiteral("%1 kbps").arg(rate));
}

void QVideoSetWidget::setDefaultInfo(MediaDefInfo info, bool reset)
{
    m_curInfo = info;
    if (reset) {
        // Only a reset takes flags, mode and custom rate from the record. The custom rate is the
        // record's own only when the record is in Custom mode; otherwise it is the source
        // default's.
        m_useAutoFlags = info.UseAutoFlags & ~kAudioBits;
        m_setModel = info.SetModel;
        m_customBitRate = info.SetModel == CustomModel ? info.VBitRate : sourceDefaultInfo().VBitRate;
    }
    // A text change here runs the codec cascade through OnCmbChange, which can snap m_curInfo's
    // values. Text equal to the current text raises nothing, and text that isn't an item leaves
    // the box as it was.
    if (showsAuto(AutoVideoCodec))
        m_cmbEncoder->setCurrentText(tr("Auto"));
    else if (!info.VCode.title.isEmpty())
        m_cmbEncoder->setCurrentText(info.VCode.title);
    else if (m_cmbEncoder->count() > 0)
        m_cmbEncoder->setCurrentIndex(0);

    // The resolution box is editable, so any text is shown and passed to OnCmdResolutionChange.
    if (showsAuto(AutoResolution))
        m_cmbResolution->setCurrentText(tr("Auto"));
    else if (info.width == 0 || info.height == 0)
        m_cmbResolution->setCurrentIndex(m_cmbResolution->count() > 0 ? 0 : -1);
    else
        m_cmbResolution->setCurrentText(workingResolutionText());

    // The codec and resolution boxes refill the others by their own picks; the values
    // given are what the pane holds, so the numbers shown and the numbers kept agree.
    m_curInfo.frameRate = info.frameRate;
    m_curInfo.VBitRate = info.VBitRate;
    m_curInfo.Quality = info.Quality;

    // The frame-rate box only listens to textActivated, so this selection doesn't touch m_curInfo.
    // The rate was set directly above.
    if (showsAuto(AutoFrameRate))
        m_cmbFrameRate->setCurrentText(tr("Auto"));
    else if (info.frameRate.value <= 0)
        m_cmbFrameRate->setCurrentIndex(m_cmbFrameRate->count() > 0 ? 0 : -1);
    else
        m_cmbFrameRate->setCurrentText(frameRateText(info.frameRate.value));

    FillingGuard filling(m_filling);
    if (showsAuto(AutoVideoBitRate))
        m_cmbBitRate->setCurrentText(tr("Auto"));
    else
        m_cmbBitRate->setCurrentText(QStringLiteral("%1 kbps").arg(info.VBitRate));
    // A quality below 1 means the Auto entry at index 0.
    if (info.Quality < 1)
        m_cmbQuality->setCurrentIndex(0);
    else
        m_cmbQuality->setCurrentText(QStringLiteral("%1%").arg(info.Quality));
}

void QVideoSetWidget::getDefaultInfo(MediaDefInfo& info)
{
    info.VCode.setName(m_curInfo.VCode.Name());
    info.VCode.title = m_curInfo.VCode.title;
    info.width = m_curInfo.width;
    info.height = m_curInfo.height;
    info.frameRate = m_curInfo.frameRate;
    info.VBitRate = m_curInfo.VBitRate;
    info.Quality = m_curInfo.Quality;
    // The pane's video auto bits are added to the flags the record already has; bits set in the
    // record stay set.
    info.UseAutoFlags |= m_useAutoFlags & ~kAudioBits;
}

void QVideoSetWidget::OnSetModelChange(FormatSetModel model)
{
    m_setModel = model;
    // The bit rates come from the entry nearest the working size. With no such entry, only the
    // mode is stored.
    QMediaFormatsParam* list = getBitRate(workingResolutionText(), true);
    if (!list)
        return;
    int rate = m_curInfo.VBitRate;
    switch (model) {
    // Example: with highData 8000, High Quality shows "8000 kbps". A value of 0 or less keeps the
    // working rate.
    case HighQualityModel: rate = list->highData; break;
    case SmallSizeModel: rate = list->lowData; break;
    case CustomModel: rate = m_customBitRate; break;
    default: break;
    }
    if (rate > 0)
        m_curInfo.VBitRate = rate;
    FillingGuard filling(m_filling);
    if (showsAuto(AutoVideoBitRate))
        m_cmbBitRate->setCurrentText(tr("Auto"));
    else if (rate >= 1)
        m_cmbBitRate->setCurrentText(QStringLiteral("%1 kbps").arg(rate));
}
