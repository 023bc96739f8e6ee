#include "app/WyUndoEdit.h"

#include <QAction>
#include <QUndoStack>
#include <QWidget>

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

void AddUndoRedoActions(QWidget& window, QUndoStack& stack) {
  QAction* undo = stack.createUndoAction(&window);
  undo->setShortcuts(QKeySequence::Undo);
  QAction* redo = stack.createRedoAction(&window);
  QList<QKeySequence> redo_keys = QKeySequence::keyBindings(QKeySequence::Redo);
  for (const QKeySequence& extra :
       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
    if (!redo_keys.contains(extra)) {
      redo_keys << extra;
    }
  }
  redo->setShortcuts(redo_keys);
  window.addActions({undo, redo});
}
