#pragma once

#include "formats/records/QFEListStyleUi.h"
#include "widgets/views/QRNControlStyleDelegate.h"

// Paints a preset row: the cell background, the row itself, the preset icon in column 0 and the row buttons.
class QFEBaseIconDelegate : public QRNControlStyleDelegate
{
    Q_OBJECT
public:
    explicit QFEBaseIconDelegate(QObject* parent = nullptr);

    void setDefIconPath(const QString& path);
    QString defIconPath() const { return m_defIconPath; }
    void setListStyleUi(const QFEListStyleUi& styleUi);
    QFEListStyleUi listStyleUi() const { return m_styleUi; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    virtual void paintIcon(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    // Where paintIcon fills its box and draws an image of the given pixel size, inside the row rectangle.
    QRect iconBoxRect(const QRect& row) const;
    static QRect iconDrawRect(const QRect& row, const QSize& pixels);
    // The picture file paintIcon draws for a row: its own or the default.
    QString iconPathFor(const QModelIndex& index) const;

private:
    QString m_defIconPath;
    QFEListStyleUi m_styleUi;
};
