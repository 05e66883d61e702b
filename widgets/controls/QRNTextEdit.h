#pragma once

#include "widgets/controls/QRNBaseRectImageDraw.h"

#include <QWidget>

class QRNBaseTextEdit;

// The multi-line text field: a painted background with an inner edit laid over it, inset by
// margins; the inner edit's text is republished as one signal.
class QRNTextEdit : public QWidget, public QRNBaseRectImageDraw
{
    Q_OBJECT
public:
    explicit QRNTextEdit(QWidget* parent = nullptr);
    ~QRNTextEdit() override;

    bool setBackgroundImage(const QString& path);
    void setEditMargins(int left, int top, int right, int bottom);
    void setEditMargins(const QMargins& margins);
    void setBtnMode(bool on);
    QRNBaseTextEdit* textEdit() const;
    QRNBaseTextEdit* baseTextEdit() const;
    void setBaseTextEdit(QRNBaseTextEdit* edit);
    void resetEditRect();

signals:
    void textChanged(const QString& text);

public slots:
    void textEditChange();
    virtual void editInfocus();
    virtual void editOutfocus();

protected:
    bool drawHaveFocus() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Private;
    void adoptEdit(QRNBaseTextEdit* edit);
    Private* d;
};
