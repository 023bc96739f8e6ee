#include "app/WyUndoEdit.h"

#include "app/WyErrorReport.h"
#include "app/WyQtText.h"
#include "session/WyKeymapEdit.h"

TUndoEdit::TUndoEdit(std::shared_ptr<TWyKeymapEdit> edit,
                     std::function<void(const TWyKeymapEdit&)> shown)
    : QUndoCommand(Q(edit->Text())), FEdit(std::move(edit)), FShown(std::move(shown)) {}

void TUndoEdit::undo() {
  Guard([&] {
    FEdit->Undo();
    FShown(*FEdit);
  });
}

void TUndoEdit::redo() {
  if (FApplied) {
    FApplied = false;
    return;
  }
  Guard([&] {
    FEdit->Redo();
    FShown(*FEdit);
  });
}
