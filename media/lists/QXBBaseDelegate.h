#pragma once

#include "media/lists/QXBDelegateInfo.h"
#include "widgets/views/QRNControlStyleDelegate.h"

#include <QImage>

class IBaseChunk;
class QXBBaseChunk;

// Paints a media list row as one rounded card across the columns, the row's cover with
// rounded corners in the cover column, the progress and failure overlays over the cover,
// and offers an in-place rename editor in the name column. The look comes from the
// record handed over with setRoundDelegateInfo.
class QXBBaseDelegate : public QRNControlStyleDelegate
{
    Q_OBJECT
public:
    explicit QXBBaseDelegate(QObject* parent = nullptr);
    ~QXBBaseDelegate() override;

    // Copies the record and rebuilds both strips.
    void setRoundDelegateInfo(const QXBDelegateInfo& info);
    QXBDelegateInfo getRoundDelegateInfo() const;
    void setEditNameEnable(bool enable);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The card box of the cell; the cell box itself while no strips exist.
    virtual QRect paintItemBg(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The cover box.
    virtual QRect paintCover(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    virtual void paintProgress(QPainter* painter, const QModelIndex& index, const QRect& box) const;
    virtual void paintFailBg(QPainter* painter, const QModelIndex& index, const QRect& box) const;
    // The row state's frame of the cover mask strip (cover true) or of the card strip.
    virtual QImage getCurImageBg(const QStyleOptionViewItem& option, const QModelIndex& index, bool cover) const;
    virtual QColor getCurTextCol(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool editorControlEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                            const QModelIndex& index) override;

signals:
    // The row's title or the row under the mouse changed: a button beside the title moves.
    void adjustStyleBtnPos(const QModelIndex& index) const;

protected:
    // The cover a row shows: its own cover when its thumbnail text names it, an image
    // still registered under that text, or the file the text names; null when none.
    static QImage coverOfRow(IBaseChunk* row);
    // The picture paintCover draws for the row; coverOfRow unless a list keeps covers elsewhere.
    virtual QImage coverImage(const QModelIndex& index) const;
    // 2 selected, 1 under the mouse, 0 normal.
    int rowState(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    static IBaseChunk* rowOf(const QModelIndex& index);
    static QXBBaseChunk* mediaRowOf(const QModelIndex& index);

    QXBDelegateInfo m_info;
    QImage* m_bgStrip = nullptr;
    QImage* m_coverMaskStrip = nullptr;
    bool m_editNameEnable = true;

private:
    void InitImageBg();
    QImage* createRoundImage(bool cover) const;
};
