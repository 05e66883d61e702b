#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

// Refresh callbacks of a user interface by name, always run on the thread that owns the
// delegate: a worker reading a file calls refreshUi and waits until the callback has run.
class QUIFileDelegate : public QObject
{
    Q_OBJECT

public:
    // Called with the UI object, then the data of the refresh.
    using RefreshFunction = std::function<void(void*, void*)>;

    explicit QUIFileDelegate(QObject* parent = nullptr);

    virtual void setUiObject(void* object);
    virtual void* getUiObject();
    // From another thread, blocks until the callback has run on the delegate's thread; on the
    // delegate's own thread the callback runs at once, as a queued call there would wait for itself.
    virtual void refreshUi(QString name, void* data);

    // Replaces a callback registered earlier under the same name.
    void registerFunction(QString name, RefreshFunction function);

signals:
    void emitReadRefreshUi(QString name, void* data = nullptr);

public slots:
    void slotRefreshUi(QString name, void* data = nullptr);

private:
    void* m_uiObject = nullptr;
    QMap<QString, RefreshFunction> m_functions;
};
