#pragma once
// One keymap edit (session/WyKeymapEdit.h) on the window's QUndoStack: undo and redo run
// the edit's own and then show it through `shown`, each through the error report. The edit
// is already applied when it is pushed, so the push's own redo does nothing.

#include <QUndoCommand>
#include <functional>
#include <memory>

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
