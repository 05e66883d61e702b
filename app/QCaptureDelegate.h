#pragma once

#include "media/lists/QXBBaseDelegate.h"

class QCaptureMediaChunk;

// Paints the capture list's rows: the card and cover of its base, the texts, the live waveform
// while a row records, a progress ring while it is saved, and the red frame with "Failed" after
// a failed save, and "Incomplete" on a recording that lost sound. Offers the rename editor on the
// title.
class QCaptureDelegate : public QXBBaseDelegate
{
    Q_OBJECT
public:
    explicit QCaptureDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QRect paintCover(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paintProgress(QPainter* painter, const QModelIndex& index, const QRect& box) const override;
    virtual void paintContent(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    virtual void paintFailedTip(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    virtual void paintFailedBorder(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const;
    void paintTool(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // "Incomplete" on a recording that lost sound while it was captured.
    void paintIncompleteTip(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintSpectrum(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // The ring's 30 x 30 square in a tools cell whose row margins are `margins`.
    static QRect progressSquare(const QRect& cell, const QMargins& margins);

protected:
    QImage coverImage(const QModelIndex& index) const override;

private:
    static QCaptureMediaChunk* recordingOf(const QModelIndex& index);
};
