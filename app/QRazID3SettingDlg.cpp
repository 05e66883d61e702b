/*
 * A dialog that edits the ID3 tags of one record or of several at once. setAudioTagInfo fills the
 * boxes from one record and keeps a source record for Auto-fill. setAudioTagInfos feeds every
 * record's values into the boxes and marks differing comments and covers as multivalued. Apply
 * writes the view back through getInfoByView into the single record or into each record of the
 * list, then accepts. getInfoByView skips fields whose box reports a multivalue, so those keep
 * each record's own value. The cover follows m_coverMarker: kUntouched keeps the record's cover,
 * an empty string removes it, and any other path is loaded as the new cover.
 */
#include "app/QRazID3SettingDlg.h"

#include "analytics/QCaptureGADelegate.h"
#include "app/QCoverContainter.h"
#include "app/QEditComboBox.h"
#include "foundation/paths/QRNProjectPath.h"
#include "frame/style/QInitCtrlStyle.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNBaseTextEdit.h"
#include "widgets/controls/QRNScrollBar.h"
#include "widgets/controls/QRNTextEdit.h"

#include <QFileDialog>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStandardPaths>

namespace {
// The cover marker while the cover has been neither chosen nor removed.
const QString kUntouched = QStringLiteral("isncge");
} // namespace

QRazID3SettingDlg::QRazID3SettingDlg(QWidget* parent)
    : QRNStandardDialog(parent)
    , m_coverMarker(kUntouched)
{
    QInitCtrlStyle::InitBg1(this);
    // Scaled once, so that changeBtnImg can tell this picture apart by comparing images.
    m_multiCover = QImage(QRNProjectPath::getResourcePath("/image/ID3/icon_muti_cover.png"))
                       .scaled(69, 65, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    setFixedSize(568, 418);
    setTitleRect(QRect(QPoint(0, 9), QPoint(-1, 30)));
    setStretchPolicy(StretchNone);

    // Twelve field labels, then the two "of" labels that sit before the count boxes (indices 12
    // and 13).
    for (int i = 0; i < 14; ++i) {
        auto* label = new QLabel(this);
        QInitCtrlStyle::InitLabel(label, 13, false);
        m_labels << label;
    }
    // Boxes are indexed by the Box values, so m_boxes[Genre] is the genre box.
    for (int i = 0; i < BoxCount; ++i) {
        auto* box = new QEditComboBox(this);
        QInitCtrlStyle::InitRNSDCombox(box, QRNProjectPath::getResourcePath("/image/common/cmb_common.png"),
                                       QRNProjectPath::getResourcePath("/image/common/btn_arrow.png"));
        box->setEditable(true);
        if (box->lineEdit())
            QInitCtrlStyle::InitFont(box->lineEdit(), 12, false);
        // The number and count boxes are 60 wide and accept only whole numbers from 1 to 100.
        const bool number = i == DiscNum || i == DiscCount || i == TrackNum || i == TrackCount;
        box->setFixedSize(number ? 60 : 140, 22);
        if (number && box->lineEdit()) {
            box->lineEdit()->setValidator(new QIntValidator(1, 100, box));
            box->lineEdit()->setCursorPosition(0);
        }
        // Top -1 centres the arrow on the box's final height (the style placed it on the height
        // the box had before).
        box->setBtnMargins(number ? box->width() - 22 : box->btnMargins().left(), -1, 0, 0);
        m_boxes << box;
    }
    m_comments = new QRNTextEdit(this);
    QInitCtrlStyle::InitTextEdit(m_comments);
    m_comments->setBackgroundImage(QRNProjectPath::getResourcePath("/image/ID3/edit_comment.png"));
    m_comments->setFixedSize(140, 80);
    QInitCtrlStyle::InitFont(m_comments->textEdit(), 12, false);
    QInitCtrlStyle::InitPalette(m_comments->textEdit(), QPalette::Text, Qt::white);
    auto* commentsBar = new QRNScrollBar(Qt::Vertical, m_comments->textEdit());
    QInitCtrlStyle::InitRnScrollBar(commentsBar, QColor(68, 70, 87), QColor(26, 28, 38), 1);
    commentsBar->setFixedWidth(8);
    m_comments->textEdit()->setVerticalScrollBar(commentsBar);

    m_btnAddCover = new QRNBaseButton(this);
    m_btnAddCover->setButtonImage(QRNProjectPath::getResourcePath("/image/ID3/btn_empty.png"), false);
    m_cover = new QCoverContainter(this);
    m_cover->setFixedSize(140, 140);
    m_cover->hide();
    // The delete button and the multi-cover label are children of the cover, so they are placed in
    // its coordinates and hide with it.
    m_btnDeleteCover = new QRNBaseButton(m_cover);
    m_btnDeleteCover->setButtonImage(QRNProjectPath::getResourcePath("/image/ID3/btn_delete.png"), false);
    m_btnDeleteCover->hide();
    m_labMultiCover = new QLabel(m_cover);
    QInitCtrlStyle::InitLabel(m_labMultiCover, 11, false);
    QInitCtrlStyle::InitPalette(m_labMultiCover, QPalette::WindowText, QColor(143, 143, 143));
    m_labMultiCover->hide();

    m_btnAutoFill = new QRNBaseButton(this);
    m_btnCancel = new QRNBaseButton(this);
    m_btnApply = new QRNBaseButton(this);
    QInitCtrlStyle::InitRNButton1(m_btnApply, 80, 24);
    QInitCtrlStyle::InitRNButton(m_btnAutoFill, 80, 24);
    QInitCtrlStyle::InitRNButton(m_btnCancel, 80, 24);

    addCloseBtn(QRNProjectPath::getResourcePath("/image/btn_close.png"), true);
    // Close and Cancel both close without writing anything; only Apply changes the records.
    connect(m_btnClose, &QRNBaseButton::clicked, this, &QRazID3SettingDlg::close);
    connect(m_btnDeleteCover, &QRNBaseButton::clicked, this, &QRazID3SettingDlg::onBtnDelete);
    connect(m_btnAutoFill, &QRNBaseButton::clicked, this, &QRazID3SettingDlg::onBtnAuotFill);
    connect(m_btnApply, &QRNBaseButton::clicked, this, &QRazID3SettingDlg::onBtnSave);
    connect(m_btnCancel, &QRNBaseButton::clicked, this, &QRazID3SettingDlg::close);
    connect(m_btnAddCover, &QRNBaseButton::clicked, this, &QRazID3SettingDlg::onBtnCover);
    retranslateUi();
}

QRazID3SettingDlg::~QRazID3SettingDlg() = default;

QStringList QRazID3SettingDlg::genreNames()
{
    return {tr("Alternative"), tr("Blues"), tr("Book & Spoken"), tr("Children's Music"), tr("Classical"),
            tr("Comedy"), tr("Dance"), tr("Electronic"), tr("Folk"), tr("Hip Hop/Rap"), tr("Holiday"),
            tr("House"), tr("Industrial"), tr("Jazz"), tr("Metal"), tr("Pop"), tr("Podcast"), tr("R&B"),
            tr("Religious"), tr("Rock"), tr("Trance")};
}

void QRazID3SettingDlg::retranslateUi()
{
    const QStringList texts{tr("Title:"),     tr("Album:"),     tr("Artist:"),   tr("Composer:"), tr("Grouping:"),
                            tr("Copyright:"), tr("Comments:"),  tr("Disc Num:"), tr("Track:"),    tr("Year:"),
                            tr("Genre:"),     tr("Cover:"),     tr("of"),        tr("of")};
    // The twelve field labels are cut to m_labelWidth.
    for (int i = 0; i < 12; ++i)
        QInitCtrlStyle::InitLabelTextSize(m_labels[i], m_labelWidth, texts[i], Qt::ElideMiddle);
    // A word cut to an ellipsis says nothing: the "of" between the boxes keeps its whole text
    // and the layout makes room for it.
    for (int i = 12; i < m_labels.size(); ++i)
        QInitCtrlStyle::InitLabelTextSize(m_labels[i], QWIDGETSIZE_MAX, texts[i], Qt::ElideMiddle);
    QInitCtrlStyle::InitLabelTextSize(m_labMultiCover, 120, tr("Multiple Covers"), Qt::ElideMiddle);
    m_btnDeleteCover->setToolTip(tr("Delete"));
    QInitCtrlStyle::InitBtnRetranslate(m_btnCancel, 80, tr("Cancel"), false, RN_UI::CS_Button, 16);
    QInitCtrlStyle::InitBtnRetranslate(m_btnApply, 80, tr("Apply"), false, RN_UI::CS_Button, 16);
    QInitCtrlStyle::InitBtnRetranslate(m_btnAutoFill, 80, tr("Auto-fill"), false, RN_UI::CS_Button, 16);
    for (QLabel* label : qAsConst(m_labels))
        label->adjustSize();
    m_labMultiCover->adjustSize();
    resetControlLocation();
}

void QRazID3SettingDlg::resetControlLocation()
{
    QRNStandardDialog::resetControlLocation();
    if (m_labels.isEmpty())
        return;
    const int w = width();
    // For example, a label width of 80 puts the left boxes at x 100, with their labels ending 5
    // pixels before that.
    const int left = m_labelWidth + 20;
    // With the fixed width of 568, the right column starts at 389.
    const int right = w - 179;
    // Each label ends 5 pixels left of its box and is centred on the box's y plus 10, about the
    // middle of a 22-pixel box.
    auto place = [this](QLabel* label, QWidget* box, int x, int y) {
        label->adjustSize();
        box->move(x, y);
        label->move(x - 5 - label->width(), y + 10 - label->height() / 2);
    };
    const Box leftBoxes[] = {Title, Album, Artist, Composer, Grouping, Copyright};
    for (int row = 0; row < 6; ++row)
        place(m_labels[row], m_boxes[leftBoxes[row]], left, 56 + 32 * row);
    place(m_labels[6], m_comments, left, 248);
    place(m_labels[7], m_boxes[DiscNum], right, 56);
    place(m_labels[8], m_boxes[TrackNum], right, 88);
    place(m_labels[9], m_boxes[Year], right, 120);
    place(m_labels[10], m_boxes[Genre], right, 152);
    place(m_labels[11], m_btnAddCover, right, 184);
    m_cover->move(right, 184);
    // The count boxes end 39 pixels before the edge, unless an "of" needs more room than that
    // leaves it: then they move right, as far as the number boxes leave the "of" 2 pixels clear.
    m_labels[12]->adjustSize();
    m_labels[13]->adjustSize();
    const int ofWidth = qMax(m_labels[12]->width(), m_labels[13]->width());
    // For example, at a width of 568 with 60-wide boxes, the first term is 469 and the second is
    // 456 plus the width of "of". An "of" of up to 13 pixels keeps 469; one of 20 pixels moves the
    // boxes to 476.
    const int countX =
        qMax(w - m_boxes[DiscCount]->width() - 39, right + m_boxes[DiscNum]->width() + 2 + ofWidth + 5);
    place(m_labels[12], m_boxes[DiscCount], countX, 56);
    place(m_labels[13], m_boxes[TrackCount], countX, 88);
    m_btnDeleteCover->move(m_cover->width() - m_btnDeleteCover->width() - 5, 5);
    m_labMultiCover->move((m_cover->width() - m_labMultiCover->width()) / 2,
                          m_cover->height() - 22 - m_labMultiCover->height());
    // The buttons are centred 34 pixels above the bottom: 418 - 34 - 12 = 372 for 24-pixel
    // buttons.
    const int y = height() - 34 - m_btnApply->height() / 2;
    m_btnAutoFill->move(34, y);
    m_btnApply->move(w - 34 - m_btnApply->width(), y);
    m_btnCancel->move(m_btnApply->x() - 15 - m_btnCancel->width(), y);
}

void QRazID3SettingDlg::setDlgTitle(const QString& title)
{
    // The title is cut to 70 % of the width, which is 397 pixels at the fixed width.
    QRNStandardDialog::setDlgTitle(fontMetrics().elidedText(title, Qt::ElideRight, int(width() * 0.7)));
}

void QRazID3SettingDlg::setLabMaxWidth(int width)
{
    // The labels are cut and the layout is redone for the new width.
    m_labelWidth = width;
    retranslateUi();
}

void QRazID3SettingDlg::addGenres()
{
    QEditComboBox* box = m_boxes[Genre];
    // Signals stay blocked, so filling the list does not fire the box's change signals.
    const QSignalBlocker blocker(box);
    // Only genres the box lacks are added, so a record's own genre that matches a preset is not
    // listed twice.
    for (const QString& genre : genreNames())
        if (box->findText(genre) < 0)
            box->addItem(genre);
    box->setEditOnly(false);
}

void QRazID3SettingDlg::setAudioTagInfo(QXBAudioTagInfo* info, const QXBAudioTagInfo& source)
{
    if (!info)
        return;
    m_single = true;
    m_btnAutoFill->show();
    m_info = info;
    m_source = source;
    // This adds the record's values to the boxes and shows its comment and cover.
    active(*info, true);
    QEditComboBox* genre = m_boxes[Genre];
    {
        const QSignalBlocker blocker(genre);
        // This clears the genre list, including the item active() just added. The record's genre
        // comes back below as edit text with no item chosen.
        genre->clear();
    }
    addGenres();
    {
        const QSignalBlocker blocker(genre);
        genre->setCurrentIndex(-1);
        genre->setEditText(info->m_genre);
    }
    // Resets the marker, so a cover chosen during an earlier use of the dialog is not written.
    m_coverMarker = kUntouched;
}

void QRazID3SettingDlg::setAudioTagInfos(const QList<QXBAudioTagInfo*>& infos)
{
    m_infos = infos;
    m_single = false;
    m_btnAutoFill->hide();
    m_info = nullptr;
    QSet<QString> comments;
    QImage common;
    bool coversDiffer = false;
    for (int i = 0; i < infos.size(); ++i) {
        // Each record adds its values to the boxes; comments and covers are gathered here instead.
        active(*infos[i], false);
        comments.insert(infos[i]->m_comment);
        // Each cover is compared with the one before. One difference anywhere shows the
        // multi-cover picture.
        if (i > 0 && infos[i]->coverBytes() != infos[i - 1]->coverBytes())
            coversDiffer = true;
    }
    // When all covers agree, the first record's cover stands for all of them.
    if (!infos.isEmpty())
        infos.first()->getCoverToImage(common);
    for (QEditComboBox* box : qAsConst(m_boxes))
        box->updateEditOnly();
    // When the genre box holds no items at this point, its current text is kept and put back after
    // addGenres fills the list.
    const QString commonGenre = m_boxes[Genre]->count() == 0 ? m_boxes[Genre]->currentText() : QString();
    const bool agreed = m_boxes[Genre]->count() == 0;
    addGenres();
    if (agreed) {
        const QSignalBlocker blocker(m_boxes[Genre]);
        m_boxes[Genre]->setCurrentIndex(-1);
        m_boxes[Genre]->setEditText(commonGenre);
    }
    QRNBaseTextEdit* edit = m_comments->textEdit();
    // Fewer than two distinct comments are shown as they are, or as empty for an empty list.
    // Otherwise the empty text with the "Multivalued" placeholder tells getInfoByView to leave
    // each comment alone.
    if (comments.size() < 2) {
        edit->setPlainText(comments.isEmpty() ? QString() : *comments.begin());
    } else {
        edit->clear();
        edit->setPlaceholderText(tr("Multivalued"));
    }
    // A null image leaves only the add-cover button visible.
    changeBtnImg(coversDiffer ? m_multiCover : common);
    m_coverMarker = kUntouched;
}

void QRazID3SettingDlg::active(QXBAudioTagInfo info, bool show)
{
    QString discNum, discCount, trackNum, trackCount;
    // For example, "2/3" gives disc number "2" and disc count "3".
    analysisTrackValue(info.m_disc, discNum, discCount);
    analysisTrackValue(info.m_track, trackNum, trackCount);
    // The order must follow the Box values, because value i goes into m_boxes[i].
    const QString values[BoxCount] = {info.m_title,  info.m_album,  info.m_artist,   info.m_composer,
                                      info.m_grouping, info.m_copyright, discNum, discCount,
                                      trackNum, trackCount, info.m_year, info.m_genre};
    for (int i = 0; i < BoxCount; ++i)
        m_boxes[i]->addTextItem(values[i]);
    if (!show)
        return;
    m_comments->textEdit()->setPlainText(info.m_comment);
    QImage cover;
    info.getCoverToImage(cover);
    changeBtnImg(cover);
    for (QEditComboBox* box : qAsConst(m_boxes))
        box->updateEditOnly();
}

void QRazID3SettingDlg::getInfoByView(QXBAudioTagInfo& info, bool single)
{
    const std::pair<Box, QString QXBAudioTagInfo::*> texts[] = {
        {Title, &QXBAudioTagInfo::m_title},       {Artist, &QXBAudioTagInfo::m_artist},
        {Composer, &QXBAudioTagInfo::m_composer}, {Album, &QXBAudioTagInfo::m_album},
        {Genre, &QXBAudioTagInfo::m_genre},       {Year, &QXBAudioTagInfo::m_year},
        {Grouping, &QXBAudioTagInfo::m_grouping}, {Copyright, &QXBAudioTagInfo::m_copyright},
    };
    // A multivalued box leaves that field of the record as it is.
    for (const auto& [box, field] : texts)
        if (!m_boxes[box]->isUseMutiValue())
            info.*field = m_boxes[box]->currentText();

    // A pair where one box keeps "Multivalued" takes that record's own number or count.
    const std::tuple<Box, Box, QString QXBAudioTagInfo::*> pairs[] = {
        {DiscNum, DiscCount, &QXBAudioTagInfo::m_disc}, {TrackNum, TrackCount, &QXBAudioTagInfo::m_track}};
    // When both boxes are multivalued, the field is untouched. Otherwise the multivalued half
    // comes from the record. For example, a record's track "4/12" with the number box multivalued
    // and the count box at "10" becomes "4/10".
    for (const auto& [numBox, countBox, field] : pairs) {
        const bool numMulti = m_boxes[numBox]->isUseMutiValue();
        const bool countMulti = m_boxes[countBox]->isUseMutiValue();
        if (numMulti && countMulti)
            continue;
        QString ownNum, ownCount;
        analysisTrackValue(info.*field, ownNum, ownCount);
        info.*field = getDiscAndTrackStr(numMulti ? ownNum : m_boxes[numBox]->currentText(),
                                         countMulti ? ownCount : m_boxes[countBox]->currentText());
    }

    // After Auto-fill, an untouched marker writes the source's cover data instead.
    if (m_coverMarker == kUntouched) {
        // An untouched cover leaves the record's own cover as it is.
        if (m_autoFilledCover) {
            info.m_coverData = m_source.m_coverData;
            info.m_coverLength = m_source.m_coverLength;
        }
    } else {
        QXBAudioTagInfo loaded;
        loaded.setCoverImage(m_coverMarker);
        QImage check;
        // An empty marker, from Delete, writes loaded's cover data as it is. A path is written
        // only when its picture decodes.
        if (m_coverMarker.isEmpty() || loaded.getCoverToImage(check)) {
            info.m_coverData = loaded.m_coverData;
            info.m_coverLength = loaded.m_coverLength;
        }
    }

    QRNBaseTextEdit* edit = m_comments->textEdit();
    const QString comment = edit->toPlainText();
    // In the list case, an empty text with a placeholder means the multivalued comment was left
    // untouched, so each record keeps its own.
    if (single || !(comment.isEmpty() && !edit->placeholderText().isEmpty()))
        info.m_comment = comment;
}

void QRazID3SettingDlg::analysisTrackValue(QString value, QString& number, QString& count)
{
    // A backslash counts as a slash, so "3\10" gives "3" and "10". Without a slash the whole value
    // is the number and the count is emptied.
    value.replace('\\', '/');
    const int slash = value.indexOf('/');
    if (slash >= 0) {
        number = value.left(slash);
        count = value.mid(slash + 1);
    } else {
        number = value;
        count.clear();
    }
}

QString QRazID3SettingDlg::getDiscAndTrackStr(const QString& number, const QString& count)
{
    const int n = number.toInt();
    const int c = count.toInt();
    // A number that is zero, negative or not a number drops the count too. So ("0", "12") gives
    // "", ("3", "0") gives "3" and ("3", "12") gives "3/12".
    if (n <= 0)
        return QString();
    return c > 0 ? QStringLiteral("%1/%2").arg(n).arg(c) : QString::number(n);
}

void QRazID3SettingDlg::getYearForDate(QString& year, const QString& date)
{
    // The first four characters, or the whole date when it is shorter.
    year = date.left(4);
}

void QRazID3SettingDlg::changeBtnImg(const QImage& image)
{
    if (image.isNull()) {
        m_cover->hide();
        m_btnDeleteCover->hide();
        m_btnAddCover->show();
        m_coverShown = false;
        return;
    }
    m_cover->setCoverImage(image);
    // The "Multiple Covers" caption appears only when the image is the multi-cover picture.
    m_labMultiCover->setVisible(image == m_multiCover);
    m_coverShown = true;
    m_btnDeleteCover->show();
    m_cover->show();
    m_btnAddCover->hide();
}

void QRazID3SettingDlg::changeBtnImg(const QString& path)
{
    QImage image;
    // An empty path leaves the image null, so the marker becomes empty and the cover is removed
    // when Apply runs.
    if (!path.isEmpty() && !image.load(path)) {
        // A picture that does not load is neither shown nor stored: the record keeps its cover.
        changeBtnImg(QImage());
        return;
    }
    // A chosen file or a removal replaces any cover that Auto-fill put in.
    m_autoFilledCover = false;
    m_coverMarker = path;
    changeBtnImg(image);
}

void QRazID3SettingDlg::onBtnCover()
{
    // The dialog starts in the user's Pictures folder; cancelling returns an empty name and
    // changes nothing.
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Open"), QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
        tr("All Support Formats(%1)").arg(QStringLiteral("*.jpg *.png")));
    if (!file.isEmpty())
        changeBtnImg(file);
}

void QRazID3SettingDlg::onBtnDelete()
{
    changeBtnImg(QString());
}

void QRazID3SettingDlg::onBtnAuotFill()
{
    QCaptureGADelegate::sendClickID3Fill();
    const std::pair<Box, QString> texts[] = {
        {Title, m_source.m_title},       {Album, m_source.m_album},   {Artist, m_source.m_artist},
        {Composer, m_source.m_composer}, {Grouping, m_source.m_grouping}, {Copyright, m_source.m_copyright},
        {Year, m_source.m_year},         {Genre, m_source.m_genre},
    };
    // Only non-empty source fields overwrite the boxes; an empty one leaves what the user typed.
    for (const auto& [box, text] : texts)
        if (!text.isEmpty())
            m_boxes[box]->setEditText(text);
    const std::tuple<Box, Box, QString> pairs[] = {{DiscNum, DiscCount, m_source.m_disc},
                                                   {TrackNum, TrackCount, m_source.m_track}};
    for (const auto& [numBox, countBox, text] : pairs) {
        // An empty disc or track leaves both of its boxes as they are.
        if (text.isEmpty())
            continue;
        QString number, count;
        analysisTrackValue(text, number, count);
        m_boxes[numBox]->setEditText(number);
        m_boxes[countBox]->setEditText(count);
    }
    if (!m_source.m_comment.isEmpty())
        m_comments->textEdit()->setPlainText(m_source.m_comment);
    QImage cover;
    // The cover changes only when the source's cover decodes. Resetting the marker discards a file
    // chosen earlier.
    if (m_source.getCoverToImage(cover)) {
        changeBtnImg(cover);
        m_coverMarker = kUntouched;
        // The source's cover is what the dialog now shows, so it is what Apply writes.
        m_autoFilledCover = true;
    }
}

void QRazID3SettingDlg::onBtnSave()
{
    // A single record gets every field written. In the list case, each record keeps the fields
    // left as multivalued.
    if (m_single && m_info) {
        getInfoByView(*m_info, true);
    } else {
        for (QXBAudioTagInfo* info : qAsConst(m_infos))
            getInfoByView(*info, false);
    }
    accept();
}

void QRazID3SettingDlg::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter stop here; every other key, Escape among them, goes to the base dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QRNStandardDialog::keyPressEvent(event);
}
