#pragma once

#include "history/HistoryDisplay.h"
#include "history/HistoryToolTipDisplay.h"

#include <QList>
#include <QObject>
#include <QStringList>

class QHistoryHeader;

// The columns of a history list, each described by a header; announces every change of the
// set of columns (not of a column's display settings).
class QHistoryHeaderManager : public QObject
{
    Q_OBJECT
public:
    using HeaderNameFunction = QString (*)(const QString& key);

    explicit QHistoryHeaderManager(QObject* parent = nullptr);
    ~QHistoryHeaderManager() override;

    // The key translated in the context of QObject, or the key itself without translation.
    static QString headerNameCallBack(const QString& key);

    // Appends a column when `column` is outside the columns, else replaces that column.
    // Returns the new header's column.
    int addHistoryHeader(QStringList keys, int column, HistoryDisplay kind);
    void deleteColumn(int column);
    void clear();
    int columnCount() const;
    bool isValid(int column) const;
    QHistoryHeader* atColumn(int column) const;
    QHistoryHeader* at(int index) const;
    QHistoryHeader* atColumn(QString key) const;
    int getColumn(QString key) const;
    QString getKey(int column) const;
    void setHistoryToolTip(int column, HistoryToolTipDisplay kind);
    void setColumnDisplay(int column, HistoryDisplay kind);
    void setColumnDisplay(QString key, HistoryDisplay kind);
    void setAllShowText(bool show);
    void setHeaderCallBack(HeaderNameFunction function);
    QString getHeaderName(QString key) const;

signals:
    void emitHeaderChange();

private:
    QList<QHistoryHeader*> m_headers;
    HeaderNameFunction m_pHeaderName = &QHistoryHeaderManager::headerNameCallBack;
};
