#include "timeline/undo/QRNTLUndoManager.h"

#include "timeline/undo/RNTLBaseUndoCommand.h"

#include <QPointer>
#include <QUndoStack>

struct QRNTLUndoManager::Private
{
    bool hostStack = false;
    // A host's stack may go first; the pointer then reads null.
    QPointer<QUndoStack> stack;
    QString eventName;
    bool enabled = true;
    qint32 depth = 0;
    QUndoCommand* current = nullptr;
};

QRNTLUndoManager::QRNTLUndoManager(QObject* parent)
    : QObject(parent)
    , d(new Private)
{
    d->stack = new QUndoStack(this);
}

QRNTLUndoManager::~QRNTLUndoManager()
{
    // The commands on a host's stack call back into the timeline this manager belongs to;
    // they must not outlive it.
    if (d->hostStack && d->stack)
        d->stack->clear();
    if (!d->hostStack)
        delete d->stack;
    delete d;
}

void QRNTLUndoManager::setUndoStack(QUndoStack* stack)
{
    if (!d->hostStack && d->stack)
        delete d->stack;
    d->hostStack = true;
    d->stack = stack;
}

QUndoStack* QRNTLUndoManager::undoStack() const { return d->stack; }
void QRNTLUndoManager::setUndoEnable(bool enable) { d->enabled = enable; }
bool QRNTLUndoManager::getUndoEable() { return d->enabled; }

void QRNTLUndoManager::beginUndoEvents(QString name)
{
    if (!d->eventName.isEmpty())
        qWarning("QRNTLUndoManager: beginUndoEvents mismatching, old name:%s,new:%s",
                 d->eventName.toLocal8Bit().constData(), name.toLocal8Bit().constData());
    ++d->depth;
    d->eventName = name;
}

void QRNTLUndoManager::endUndoEvents()
{
    d->eventName = QString(QLatin1String(""));
    // An end without its begin would leave a negative depth that reads as an open event,
    // and edits would then record outside any bracket.
    if (d->depth <= 0) {
        qWarning("QRNTLUndoManager: endUndoEvents without beginUndoEvents");
        return;
    }
    --d->depth;
}

bool QRNTLUndoManager::isBeginUndoEvents() { return d->enabled && d->depth != 0; }
void QRNTLUndoManager::setCurrtCommand(QUndoCommand* command) { d->current = command; }
QUndoCommand* QRNTLUndoManager::currtCommand() { return d->current; }

bool QRNTLUndoManager::willRecord(RecordRule rule)
{
    return undoStack() && (rule == WhenStackExists || isBeginUndoEvents());
}

void QRNTLUndoManager::recordCommand(const std::function<RNTLBaseUndoCommand*(QUndoCommand*)>& make,
                                     RecordRule rule)
{
    if (!willRecord(rule))
        return;
    if (QUndoCommand* parent = currtCommand())
        make(parent)->setFirstHaveRedo();
    else
        undoStack()->push(make(nullptr));
}

bool QRNTLUndoManager::pushCommand(const std::function<QUndoCommand*()>& make, RecordRule rule)
{
    if (!willRecord(rule))
        return false;
    undoStack()->push(make());
    return true;
}
