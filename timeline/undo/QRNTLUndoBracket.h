#pragma once

#include <QString>

class QRNTLUndoManager;

// One named edit: while recording is on it opens an undo event and, with a stack, a stack
// macro of the same name, and closes both (the macro first) when it goes out of scope, under
// the conditions they were opened with. A null manager records nothing.
class QRNTLUndoBracket
{
public:
    QRNTLUndoBracket(QRNTLUndoManager* manager, const QString& name, bool withMacro = true);
    ~QRNTLUndoBracket();

    QRNTLUndoBracket(const QRNTLUndoBracket&) = delete;
    QRNTLUndoBracket& operator=(const QRNTLUndoBracket&) = delete;

private:
    QRNTLUndoManager* m_manager;
    bool m_event = false;
    bool m_macro = false;
};
