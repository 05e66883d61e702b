#pragma once

#include <QListView>

#include <functional>

class QBaseDetailsModel;
class QBaseIconListDelegate;
class QAbstractProxyModel;
class QScrollBar;

// The icon grid of the program's lists: keeps the hover item of its models and delegate in
// step with the mouse, shows a delayed tool tip per item and turns Return and Backspace into
// signals.
class QRNListView : public QListView
{
    Q_OBJECT
public:
    using ToolTipCallBack = std::function<QString(const QModelIndex&)>;

    explicit QRNListView(QWidget* parent = nullptr);
    ~QRNListView() override;

    void SetToolTip(bool on);
    void SetToolTipShowTime(int ms);
    void setToolTipCallBack(ToolTipCallBack callBack);
    void setSourceModel(QBaseDetailsModel* model);
    void setSortModel(QAbstractProxyModel* model);
    void setStyleDelegate(QBaseIconListDelegate* delegate);
    bool mouseIsInCtrlRect() const;
    // Installs a replacement bar that still scrolls the view.
    void setVerticalScrollBar(QScrollBar* bar);
    void dragFinish();
    void updateRow(int row);

signals:
    void emitCurrentChanged(const QModelIndex& current);
    void emitEnterSelect();
    void emitKeyBackspace();

public slots:
    void showToolTip(int row, int column);
    virtual QString showToolTipText(const QModelIndex& index);
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void OnToolTipTimer();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    struct Private;
    Private* d;
};
