#pragma once

#include <QModelIndex>
#include <QString>
#include <QStyledItemDelegate>

// The item delegate of the track header: the line editor of a track's name. It reaches the
// header as its parent.
class QTrackHeaderDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit QTrackHeaderDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

signals:
    void emitChangeName(QModelIndex index, QString text) const;

public slots:
    void commitAndCloseEditor();
};
