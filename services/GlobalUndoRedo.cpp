#include "services/GlobalUndoRedo.h"

#include <vector>

namespace {

std::vector<TUndoRedoOp> UndoStack;
std::vector<TUndoRedoOp> RedoStack;

std::optional<TUndoRedoOp> Pop(std::vector<TUndoRedoOp>& stack) {
    if (stack.empty())
        return std::nullopt;
    TUndoRedoOp top = std::move(stack.back());
    stack.pop_back();
    return top;
}

} // namespace

void InitUndoRedoStacks() {
    FreeUndoRedoStacks();
}

void FreeUndoRedoStacks() {
    ClearUndoStack();
    ClearRedoStack();
}

void PushUndoOpCount(int count) {
    UndoStack.push_back({.OpCount = count});
}

void PushUndoSavedState(std::any state) {
    UndoStack.push_back({.HasSavedState = true, .SavedStateStream = std::move(state)});
}

void PushRedoOpCount(int count) {
    RedoStack.push_back({.OpCount = count});
}

void PushRedoSavedState(std::any state) {
    RedoStack.push_back({.HasSavedState = true, .SavedStateStream = std::move(state)});
}

std::optional<TUndoRedoOp> PopUndoOp() {
    return Pop(UndoStack);
}

std::optional<TUndoRedoOp> PopRedoOp() {
    return Pop(RedoStack);
}

void LimitUndoStack(int count) {
    if (UndoStackCount() > count)
        UndoStack.erase(UndoStack.begin(), UndoStack.end() - count);
}

int UndoStackCount() {
    return int(UndoStack.size());
}

int RedoStackCount() {
    return int(RedoStack.size());
}

void ClearUndoStack() {
    UndoStack.clear();
}

void ClearRedoStack() {
    RedoStack.clear();
}
