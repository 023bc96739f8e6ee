#pragma once
// One keymap edit (session/WyKeymapEdit.h) on the window's QUndoStack: undo and redo run
// the edit's own and then show it through `shown`, each through the error report. The edit
// is already applied when it is pushed, so the push's own redo does nothing. The window's
// Undo and Redo actions on that stack are made here too.

#include <QUndoCommand>
#include <functional>
#include <memory>

class QUndoStack;
class QWidget;
class TWyKeymapEdit;

class TUndoEdit : public QUndoCommand {
 public:
  TUndoEdit(std::shared_ptr<TWyKeymapEdit> edit, std::function<void(const TWyKeymapEdit&)> shown);

  void undo() override;
  void redo() override;

 private:
  std::shared_ptr<TWyKeymapEdit> FEdit;
  std::function<void(const TWyKeymapEdit&)> FShown;
  bool FApplied = true;
};

// Adds Undo and Redo of `stack` to `window`: the platform's keys, and for Redo Ctrl+Shift+Z
// and Ctrl+Y as well.
void AddUndoRedoActions(QWidget& window, QUndoStack& stack);
