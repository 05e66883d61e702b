/*
 * Builds the body of the format editor from a quality row, a video pane and an audio pane, and
 * wires them together. Video audio-codec changes feed the audio pane's codec list, any pane edit
 * switches the quality row to custom, and a quality choice is pushed to both panes.
 * setEncoderInfo, for a catalogue preset, or setCostomEncoder, for a custom one, loads the encoder
 * and values into the panes, shows the panes that apply, lays them out and emits
 * emitrefreshFormatView so the dialog can resize. getCostomDefInfo reads the edits back from
 * video, then audio, then the quality row.
 */
#include "formats/editor/QFormatSetWidget.h"

#include "formats/catalogue/FormatChunkToFormatInfo.h"
#include "formats/editor/CostomEncoderToFormatChunk.h"
#include "formats/editor/QAudioSetWidget.h"
#include "formats/editor/QSingleQualityWgt.h"
#include "formats/editor/QVideoSetWidget.h"
#include "formats/records/QFECostomEncoder.h"
#include "formats/records/QFEFormatChunk.h"
#include "formats/user/QFECostomFormatList.h"

using namespace MEDIA_FORMAT;

QFormatSetWidget::QFormatSetWidget(QWidget* parent)
    : QRNWidget(parent)
{
    Init();
    setBackgrounColor(Qt::transparent);
}

QFormatSetWidget::~QFormatSetWidget() = default;

void QFormatSetWidget::Init()
{
    // All three parts are children of this widget.
    m_audioWgt = new QAudioSetWidget(this);
    m_videoWgt = new QVideoSetWidget(this);
    m_qualityWgt = new QSingleQualityWgt(this);
    retranslateUi();
    InitCtrl();
}

void QFormatSetWidget::InitCtrl()
{
    // The video side already links its codec signal to the audio pane here; the audio side's
    // Qt::UniqueConnection then keeps that link from being made twice.
    connectPart(m_videoWgt);
    connectPart(m_qualityWgt);
    connectPart(m_audioWgt);
}

void QFormatSetWidget::connectPart(QObject* part)
{
    if (part == m_videoWgt) {
        if (m_audioWgt)
            connect(m_videoWgt, &QVideoSetWidget::emitAudioCodeChange, m_audioWgt, &QAudioSetWidget::setAudioCodecInfo);
        connect(m_videoWgt, &QVideoSetWidget::emitFormatChange, this, &QFormatSetWidget::OnFormatChange);
    } else if (part == m_qualityWgt) {
        connect(m_qualityWgt, &QSingleQualityWgt::emitSetModelChange, this, &QFormatSetWidget::onModelChange);
    } else if (part == m_audioWgt) {
        if (m_videoWgt)
            connect(m_videoWgt, &QVideoSetWidget::emitAudioCodeChange, m_audioWgt, &QAudioSetWidget::setAudioCodecInfo,
                    Qt::UniqueConnection);
        connect(m_audioWgt, &QAudioSetWidget::emitFormatChange, this, &QFormatSetWidget::OnFormatChange);
    }
}

void QFormatSetWidget::retranslateUi()
{
    if (m_qualityWgt)
        m_qualityWgt->retranslateUi();
    if (m_videoWgt)
        m_videoWgt->retranslateUi();
    if (m_audioWgt)
        m_audioWgt->retranslateUi();
}

void QFormatSetWidget::setSplitLineColor(const QColor& color)
{
    m_audioWgt->setSplitLineColor(color);
    m_videoWgt->setSplitLineColor(color);
}

void QFormatSetWidget::setShowQualityWgt(bool show)
{
    m_qualityWgt->setVisible(show);
}

void QFormatSetWidget::setQualityWgt(QSingleQualityWgt* quality)
{
    if (!quality || quality == m_qualityWgt)
        return;
    // Deleting the old part also drops its connections; the new part is reparented, wired and laid
    // out.
    delete m_qualityWgt;
    m_qualityWgt = quality;
    m_qualityWgt->setParent(this);
    connectPart(m_qualityWgt);
    resetControlLocation();
}

void QFormatSetWidget::setVideoWgt(QVideoSetWidget* video)
{
    if (!video || video == m_videoWgt)
        return;
    delete m_videoWgt;
    m_videoWgt = video;
    m_videoWgt->setParent(this);
    connectPart(m_videoWgt);
    resetControlLocation();
}

void QFormatSetWidget::setAudioWgt(QAudioSetWidget* audio)
{
    if (!audio || audio == m_audioWgt)
        return;
    delete m_audioWgt;
    m_audioWgt = audio;
    m_audioWgt->setParent(this);
    connectPart(m_audioWgt);
    resetControlLocation();
}

void QFormatSetWidget::resetControlLocation()
{
    const int w = width(), h = height();
    // The quality row is 50 px tall. Video starts at 49, overlapping it by 1 px, or at 0 when the
    // row is hidden. Audio is pinned to the bottom, so a 293 px body puts it at 183.
    m_qualityWgt->setGeometry(0, 0, w, 50);
    m_videoWgt->setGeometry(0, m_qualityWgt->isHidden() ? 0 : 49, w, 110);
    m_audioWgt->setGeometry(0, h - 110, w, 110);
}

void QFormatSetWidget::setEncoderInfo(const MediaEncoderChunk& encoder, bool)
{
    // Catalogue defaults, kept as what onRestoreDefaultInfo goes back to.
    m_defaultInfo = encoder.Default;
    MediaDefInfo working = encoder.Default;
    if (encoder.customDefInfo)
        working = *encoder.customDefInfo;
    // Both panes get the encoder whatever its edit model.
    m_audioWgt->setMediaEncoderInfo(encoder);
    m_videoWgt->setMediaEncoderInfo(encoder);

    // Panes are shown or hidden only while their auto-show flags are on. In the audio-and-video
    // case no codec list is passed to the audio pane here, unlike the audio-only case.
    switch (encoder.editModel) {
    case VideoOnlyModel:
        if (m_autoShowAudio)
            m_audioWgt->hide();
        if (m_autoShowVideo)
            m_videoWgt->show();
        m_videoWgt->setVideoCodecInfo(encoder.VCode);
        m_videoWgt->setDefaultInfo(working, true);
        break;
    case AudioOnlyModel:
        if (m_autoShowVideo)
            m_videoWgt->hide();
        if (m_autoShowAudio)
            m_audioWgt->show();
        m_audioWgt->setAudioCodecInfo(encoder.ACode);
        m_audioWgt->setDefaultInfo(working, true);
        break;
    case AudioAndVideoModel:
        if (m_autoShowVideo)
            m_videoWgt->show();
        m_videoWgt->setVideoCodecInfo(encoder.VCode);
        m_videoWgt->setDefaultInfo(working, true);
        m_audioWgt->setDefaultInfo(working, true);
        if (m_autoShowAudio)
            m_audioWgt->show();
        break;
    // Any other edit model leaves both panes unfilled and untoggled.
    default:
        break;
    }
    m_qualityWgt->setCurModel(working.SetModel, true);
    // Only without saved edits does a configured initial set model replace the one the values
    // carry.
    if (!encoder.customDefInfo)
        applyInitSetModel();
    resetControlLocation();
    emit emitrefreshFormatView();
}

void QFormatSetWidget::setCostomEncoder(const QFECostomEncoder& preset)
{
    const MediaEncoderChunk* encoder = preset.sourceEncoder;
    if (!encoder)
        return;
    const MediaDefInfo& values = preset.customInfo;
    // setMediaEncoderInfo first loads the encoder's defaults or saved edits; setCurFormatInfo then
    // overwrites them with the preset's own values.
    for (QBaseFormatSet* pane : {static_cast<QBaseFormatSet*>(m_audioWgt), static_cast<QBaseFormatSet*>(m_videoWgt)}) {
        pane->setMediaEncoderInfo(*encoder);
        pane->setCurFormatInfo(values);
    }
    // Restoring goes back to the preset's stored values, not to the catalogue defaults.
    m_defaultInfo = values;

    // The codec lists pick the panes: any video codec shows both, audio codecs alone show audio.
    // The last branch runs only when both lists are empty and the preset's model is video only.
    if (!encoder->VCode.empty()) {
        if (m_autoShowVideo)
            m_videoWgt->show();
        m_videoWgt->setVideoCodecInfo(encoder->VCode);
        m_videoWgt->setDefaultInfo(values, true);
        m_audioWgt->setDefaultInfo(values, true);
        if (m_autoShowAudio)
            m_audioWgt->show();
    } else if (!encoder->ACode.empty()) {
        if (m_autoShowVideo)
            m_videoWgt->hide();
        if (m_autoShowAudio)
            m_audioWgt->show();
        m_audioWgt->setAudioCodecInfo(encoder->ACode);
        m_audioWgt->setDefaultInfo(values, true);
    } else if (preset.editModel == VideoOnlyModel) {
        if (m_autoShowAudio)
            m_audioWgt->hide();
        if (m_autoShowVideo)
            m_videoWgt->show();
        m_videoWgt->setVideoCodecInfo(encoder->VCode);
        m_videoWgt->setDefaultInfo(values, true);
    }
    // No initial set model is applied here, so the preset's own set model stands.
    m_qualityWgt->setCurModel(values.SetModel, true);
    resetControlLocation();
    emit emitrefreshFormatView();
}

void QFormatSetWidget::getCostomDefInfo(MediaDefInfo& info)
{
    // The flags are cleared first, then each pane writes its own fields and flags into the same
    // record. The quality row's model goes in last.
    info.UseAutoFlags = FormatAutoFlags();
    m_videoWgt->getDefaultInfo(info);
    m_audioWgt->getDefaultInfo(info);
    info.SetModel = m_qualityWgt->getSelectModel();
}

void QFormatSetWidget::getCostomEncoder(QFECostomEncoder& preset)
{
    getCostomDefInfo(preset.customInfo);
}

void QFormatSetWidget::getCostomEncoder(MediaEncoderChunk* encoder, QFECostomEncoder& preset)
{
    getCostomEncoder(preset);
    QFECostomFormatList::BindCostomEncoder(&preset, encoder, true);
    // The icon is copied only when an encoder is given.
    if (encoder)
        preset.setIcon(encoder->Icon());
}

QXBFormatInfo QFormatSetWidget::getFormatInfo(QFECostomEncoder preset)
{
    // Works only on the copy passed in; nothing in the panes is read.
    QFEFormatChunk selected;
    CostomEncoderToFormatChunk(selected, &preset);
    return FormatChunkToFormatInfo(&selected);
}

void QFormatSetWidget::onRestoreDefaultInfo()
{
    m_videoWgt->setDefaultInfo(m_defaultInfo, true);
    m_audioWgt->setDefaultInfo(m_defaultInfo, true);
    applyInitSetModel();
}

void QFormatSetWidget::applyInitSetModel()
{
    // CustomModel means no initial model is configured, and then nothing changes.
    if (m_initSetModel != CustomModel)
        m_qualityWgt->setCurModel(m_initSetModel, false);
}

void QFormatSetWidget::onModelChange(FormatSetModel model)
{
    m_videoWgt->OnSetModelChange(model);
    m_audioWgt->OnSetModelChange(model);
}

void QFormatSetWidget::OnFormatChange()
{
    // Any pane edit marks the quality row custom.
    m_qualityWgt->setCurModel(CustomModel, true);
}
