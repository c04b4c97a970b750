#pragma once

#include <any>
#include <optional>

// The history of the image frame's edits, one entry per user action. There is one for the whole process.

/// Either the number of processing steps that an action took, or the whole state from before it.
struct TUndoRedoOp {
    bool HasSavedState = false;
    std::any SavedStateStream; ///< In whatever form its maker restores it from.
    int OpCount = 0;
};

/// Both leave the two stacks empty.
void InitUndoRedoStacks();
void FreeUndoRedoStacks();

void PushUndoOpCount(int count);
void PushUndoSavedState(std::any state);
void PushRedoOpCount(int count);
void PushRedoSavedState(std::any state);

/// Nothing when the stack is empty.
std::optional<TUndoRedoOp> PopUndoOp();
std::optional<TUndoRedoOp> PopRedoOp();

/// Forgets the oldest entries beyond that many.
void LimitUndoStack(int count);

int UndoStackCount();
int RedoStackCount();
void ClearUndoStack();
void ClearRedoStack();
