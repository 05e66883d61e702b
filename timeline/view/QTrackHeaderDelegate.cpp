/*
 * Edits a track's name in the header with a line editor. No editor is made for reverse or empty
 * tracks, when the parent is not a QTrackHeaderView, or when that header disables name editing.
 * The editor starts with the shown name and commits and closes itself on editingFinished.
 * setModelData then emits emitChangeName with the new text after the default model write.
 */
#include "timeline/view/QTrackHeaderDelegate.h"

#include "timeline/model/QTrackItemChunk.h"
#include "timeline/view/QTrackHeaderView.h"
#include "widgets/views/QBaseDetailsModel.h"

#include <QFontMetrics>
#include <QLineEdit>

namespace {

QTrackItemChunk* trackOf(const QModelIndex& index)
{
    // Null when the index's chunk is not a track.
    return dynamic_cast<QTrackItemChunk*>(QBaseDetailsModel::chunkFromIndex(index));
}

QString shownName(QTrackItemChunk* track)
{
    const std::string name = track->getTrackName();
    // An empty track name falls back to the track's title.
    return QString::fromStdString(name.empty() ? track->GetTitle() : name);
}

} // namespace

QTrackHeaderDelegate::QTrackHeaderDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QWidget* QTrackHeaderDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex& index) const
{
    // The header is reached only as this delegate's QObject parent, so with any other parent no
    // editor is created.
    auto* header = qobject_cast<QTrackHeaderView*>(this->parent());
    QTrackItemChunk* track = index.isValid() && index.model() ? trackOf(index) : nullptr;
    if (!header || !track || track->getIsReverseTrack() || track->getIsEmptyTrack() || !header->editTrackNameEnable())
        return nullptr;
    auto* editor = new QLineEdit(parent);
    QPalette palette = editor->palette();
    // Black text in every colour group.
    palette.setColor(QPalette::All, QPalette::Text, Qt::black);
    editor->setPalette(palette);
    connect(editor, &QLineEdit::editingFinished, this, &QTrackHeaderDelegate::commitAndCloseEditor);
    return editor;
}

void QTrackHeaderDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    QTrackItemChunk* track = index.isValid() && index.model() ? trackOf(index) : nullptr;
    if (!line || !track) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    line->setText(shownName(track));
}

void QTrackHeaderDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // The default write to the model happens first; the signal then carries the editor's text.
    QStyledItemDelegate::setModelData(editor, model, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        emit emitChangeName(index, line->text());
}

void QTrackHeaderDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex&) const
{
    auto* header = qobject_cast<QTrackHeaderView*>(parent());
    // Margins default to 5 on each side when there is no header.
    int left = 5;
    int right = 5;
    if (header)
        header->getTextMargin(left, right);
    const int fh = QFontMetrics(header ? header->font() : editor->font()).height();
    const QRect& o = option.rect;
    // Centres a line fh+2 pixels high. For a section spanning 0..59 with fh = 16, top = (59 - 16 -
    // 1) / 2 = 21, so the editor covers rows 21..38.
    const int top = o.top() + (o.bottom() - o.top() - fh - 1) / 2;
    editor->setGeometry(QRect(QPoint(o.left() + left, top), QPoint(o.right() - right, top + fh + 1)));
}

void QTrackHeaderDelegate::commitAndCloseEditor()
{
    auto* editor = qobject_cast<QLineEdit*>(sender());
    if (!editor)
        return;
    // The data is committed before the editor is closed, so the text is written while the editor
    // still exists.
    emit commitData(editor);
    emit closeEditor(editor);
}
