/*
 * Runs every stack operation inside a Busy guard, so busy() stays true while a deletion, undo or
 * redo changes the character. forget_redo drops the redo entries by pushing an obsolete empty
 * command.
 */
#include "history/DeletionHistory.h"

#include <QUndoCommand>

namespace zarn {

namespace {

class Busy {
public:
    // Restores the earlier value rather than false, so a guard opened inside another keeps the
    // flag set until the outer one ends.
    explicit Busy(bool& flag) : _flag(flag), _was(flag) { _flag = true; }
    ~Busy() { _flag = _was; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    bool& _flag;
    bool _was;
};

}  // namespace

DeletionHistory::DeletionHistory(QObject* parent) : QObject(parent)
{
    _stack.setUndoLimit(LIMIT);
}

void DeletionHistory::push(QUndoCommand* deletion)
{
    Busy busy(_busy);
    _stack.push(deletion);
}

bool DeletionHistory::undo()
{
    if (!_stack.canUndo())
        return false;
    Busy busy(_busy);
    _stack.undo();
    return true;
}

bool DeletionHistory::redo()
{
    if (!_stack.canRedo())
        return false;
    Busy busy(_busy);
    _stack.redo();
    return true;
}

void DeletionHistory::forget_redo()
{
    // While busy, a change to the character comes from the running command and must not discard
    // what can be redone.
    if (!_stack.canRedo() || _busy)
        return;
    // Pushing drops the commands above the current one; an obsolete command is
    // not kept itself.
    Busy busy(_busy);
    auto* nothing = new QUndoCommand;
    nothing->setObsolete(true);
    _stack.push(nothing);
}

}  // namespace zarn
