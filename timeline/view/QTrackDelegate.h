/*
 * Declares the track view's row delegate. It paints each track row and its blocks, creates or
 * adopts the block painter, and holds the row settings (frame widths, row colours, reverse flag,
 * palette). The paint pass hands those settings to the block painter in a QTrackOptionItem.
 */
#pragma once

#include "timeline/view/QTLBasePrivateCommonApi.h"

#include <QColor>
#include <QPalette>
#include <QStyledItemDelegate>

class QTrackBlockDelegate;
class QTrackItemChunk;

// The row painter of the track view: one track's row and its blocks.
class QTrackDelegate : public QStyledItemDelegate, public QTLBasePrivateCommonApi
{
    Q_OBJECT

public:
    explicit QTrackDelegate(QObject* parent = nullptr);
    ~QTrackDelegate() override;

    // Stateless towards the model: reads the track through dataForIndex and draws nothing for rows
    // without one.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    const QPalette& palette() override;
    void setPalette(const QPalette& palette) override;

    // A null painter is ignored; the row painter's own one is deleted when replaced.
    void setTrackBlockDelegate(QTrackBlockDelegate* delegate);
    QTrackBlockDelegate* trackBlockDelegate();

    void showAcceptHeadTail(bool show);
    bool isShowAcceptHeadTail();
    // Separator at the top of the row instead of the bottom.
    void setReverse(bool reverse);
    bool isReverse();
    // Also resets the selected frame width to the same value.
    void setFrameWidth(int width);
    void setFrameSelectWidth(int width);
    void setFrameRoundWidth(int width);
    int getFrameWidth();
    int getFrameSelectWidth();
    int getFrameRoundWidth();
    void setBgColor(QColor even, QColor odd);
    void getBgColor(QColor& even, QColor& odd);
    void setCurrentPressRow(int row);
    // Null for an invalid index, a missing model, or a role value that is not a pointer.
    QTrackItemChunk* dataForIndex(const QModelIndex& index) const;

private:
    int m_currentPressRow = -1;
    // True once a painter has been adopted from outside; from then on, replaced painters are not
    // deleted.
    bool m_blockDelegateFromOutside = false;
    QTrackBlockDelegate* m_blockDelegate = nullptr;
    QPalette m_palette;
    bool m_showAcceptHeadTail = false;
    bool m_reverse = false;
    // Row colours chosen by track ID: rowColor1 for even IDs, rowColor2 for odd ones.
    QColor m_rowColor1 = QColor(38, 36, 41);
    QColor m_rowColor2 = QColor(44, 41, 48);
    // These three widths, in pixels, are copied into every QTrackOptionItem that paint builds.
    int m_frameWidth = 1;
    int m_frameSelectWidth = 1;
    int m_frameRoundWidth = 4;
};
