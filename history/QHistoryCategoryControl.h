#pragma once

#include <QSet>
#include <QString>
#include <QWidget>

// The base of a category chooser for a general history list: keeps the categories the list
// reports and the one chosen last; a subclass shows them and emits the user's choice.
class QHistoryCategoryControl : public QWidget
{
    Q_OBJECT
public:
    explicit QHistoryCategoryControl(QWidget* parent = nullptr);
    ~QHistoryCategoryControl() override;

    // Connects the control's signals to its slots once more.
    void Init();
    void getHistoryCategory(QSet<QString>& categories) const;
    QString getCurCategory() const;

signals:
    void emitCategoryUpdate(QSet<QString> categories);
    void emitSelectCategory(QString category);

public slots:
    virtual void OnCategoryUpdate(QSet<QString> categories);
    virtual void OnSelectCategory(QString category);

private:
    QSet<QString> m_categories;
    QString m_strCurCategory;
};
