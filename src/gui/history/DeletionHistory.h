#pragma once
// The deletion history of one character: the entries and weapons deleted from its
// lists and from its mecha's lists, newest last, at most LIMIT of them, each a
// command on a QUndoStack. Undo puts an entry back where it was; redo deletes it
// again. Any other change of the character makes what was undone final
// (forget_redo). The character tab owns one; the list editors push onto it.

#include <QObject>
#include <QUndoStack>

class QUndoCommand;

namespace zarn {

class DeletionHistory : public QObject {
    Q_OBJECT
public:
    static constexpr int LIMIT = 20;

    explicit DeletionHistory(QObject* parent = nullptr);

    // Runs the deletion and keeps it; the oldest beyond LIMIT is forgotten.
    void push(QUndoCommand* deletion);
    // False when there was nothing to undo (or redo). A deletion from a mecha that
    // is gone is used up without a visible change (true).
    bool undo();
    bool redo();
    // What was undone can no longer be redone.
    void forget_redo();
    // Whether a deletion, an undo or a redo is running: the changes it makes to the
    // character are its own, not new changes.
    bool busy() const { return _busy; }

    int undo_count() const { return _stack.index(); }
    int redo_count() const { return _stack.count() - _stack.index(); }

private:
    QUndoStack _stack;
    bool _busy = false;
};

}  // namespace zarn
