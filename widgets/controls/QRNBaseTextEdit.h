#pragma once

#include <QColor>
#include <QTextEdit>

// Multi-line edit that reports when editing starts and ends and draws its own placeholder
// while it is empty and unfocused.
class QRNBaseTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit QRNBaseTextEdit(QWidget* parent = nullptr);
    explicit QRNBaseTextEdit(const QString& text, QWidget* parent = nullptr);
    ~QRNBaseTextEdit() override;

    void setCustomPlaceholderText(const QString& text);
    QString customPlaceholderText() const;
    void setCustomPlaceholderColor(const QColor& color);
    QColor customPlaceholderColor() const;

signals:
    void emitStartEditing();
    void editingFinished();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_customPlaceholderText;
    QColor m_customPlaceholderColor = QColor(0, 0, 0);
};
