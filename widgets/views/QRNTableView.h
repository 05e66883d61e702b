#pragma once

#include <QTableView>

#include <functional>

class QBaseDetailsModel;
class QAbstractProxyModel;
class QRNBaseStyleDelegate;

// The table view of the program's lists: keeps the hover row of its models and delegate in
// step with the mouse, shows a delayed tool tip per cell and turns Return into a signal.
class QRNTableView : public QTableView
{
    Q_OBJECT
public:
    using ToolTipCallBack = std::function<QString(const QModelIndex&)>;

    explicit QRNTableView(QWidget* parent = nullptr);
    ~QRNTableView() override;

    void InitView();
    // A new filtering or sorting of the model is laid out at once, so the rows, the header and
    // the scroll bar show it in the same repaint rather than in one each.
    void setModel(QAbstractItemModel* model) override;
    void doItemsLayout() override;
    void setSourceModel(QBaseDetailsModel* model);
    void setSortModel(QAbstractProxyModel* model);
    void setStyleDelegate(QRNBaseStyleDelegate* delegate);
    void SetToolTip(bool on);
    void SetToolTipShowTime(int ms);
    void setToolTipCallBack(ToolTipCallBack callBack);
    bool mouseIsInCtrlRect() const;
    void updateRow(int row);
    void dragFinish();

signals:
    void emitCurrentChanged(const QModelIndex& current);
    void emitEnterSelect();

public slots:
    virtual bool isReShowToolTipText(int row, int column);
    virtual QString showToolTipText(const QModelIndex& index);
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void showToolTip(int row, int column);
    void OnToolTipTimer();

protected:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    bool event(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    struct Private;
    Private* d;
};
