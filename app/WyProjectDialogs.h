#pragma once
// The project file and the files around it, as the window's file buttons reach them: the
// file dialogs (made when first used), saving and loading the project with the question
// about unsaved changes, exporting the keymap header, a picture of the layers and the key
// layout, and opening a keyboard from its maker's files. The project's name for the status
// line is kept here; the window shows it.

#include <QCoreApplication>
#include <QMessageBox>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QFileDialog;
class QString;
class QUndoStack;
class QWidget;
struct TForm1Controls;
struct TWyKeyboardFiles;
class TWyKeyboardSession;

// Runs a file dialog and returns the chosen file, or nothing when the user cancelled.
using TFileDialogRunner = std::function<std::optional<std::string>(QFileDialog& dialog)>;
// Asks whether to save unsaved changes: Save, Discard or Cancel.
using TSaveQuestion = std::function<QMessageBox::StandardButton()>;

// The dialog as the user answers it, and the question with a message box over `parent`.
std::optional<std::string> ExecFileDialog(QFileDialog& dialog);
QMessageBox::StandardButton AskWithMessageBox(QWidget* parent);

// What the project dialogs need of the window they belong to.
class TWyProjectWindow {
 public:
  virtual ~TWyProjectWindow() = default;
  // The working state was replaced: lists, limits and the drawing shown again.
  virtual void RefreshViews() = 0;
  // The project's name or whether it is saved changed.
  virtual void ShowProjectState() = 0;
  virtual void Memo(std::string_view str) = 0;
};

class TWyProjectDialogs {
  Q_DECLARE_TR_FUNCTIONS(TWyProjectDialogs)

 public:
  // The dialogs are made on `parent` into the dialog fields of `controls`; the two seams are
  // the window's, which tests replace. None is owned.
  TWyProjectDialogs(QWidget& parent, TForm1Controls& controls, TWyKeyboardSession& session,
                    QUndoStack& undo_stack, TWyProjectWindow& window,
                    const TFileDialogRunner& run_file_dialog, const TSaveQuestion& ask_to_save);

  // The project file's name, or what the project is while it has no file.
  std::string ProjectName() const;

  // True when the project was saved; false when the user cancelled the dialog.
  bool SaveProjectAs();
  // With unsaved changes asks first, then loads the file the dialog names.
  void LoadProjectFromDialog();
  // Loads a project file as the load does once its dialog has named the file.
  void LoadProjectFile(const std::string& file_name);
  // False when the user cancelled: unsaved changes are saved or discarded first.
  bool ResolveUnsavedChanges();
  void ExportKeymapHeader();
  void ExportPicture();
  void ExportLayout();
  // The firmware folder, then (optionally: Cancel for none) its key layout file.
  void OpenKeyboardFromDialogs();
  // Replaces the working state with the keyboard of `files`.
  void OpenKeyboard(const TWyKeyboardFiles& files);

 private:
  QFileDialog& FileDialog(QFileDialog*& dialog, const char* name, bool save,
                          const std::string& filter, const char* suffix);
  QString DialogFolder() const;
  // Runs the dialog through the window's file dialog seam.
  std::optional<std::string> ChooseFile(QFileDialog& dialog);

  QWidget& FParent;
  TForm1Controls& FControls;
  TWyKeyboardSession& FSession;
  QUndoStack& FUndoStack;
  TWyProjectWindow& FWindow;
  const TFileDialogRunner& FRunFileDialog;
  const TSaveQuestion& FAskToSaveChanges;
  std::string FDialogFilter;     // filter of both project dialogs
  std::string FProjectFileName;  // last loaded or saved; empty for none
  std::string FLastFileFolder;   // folder of the file last chosen in a dialog, for this run only
  std::string FKeyboardTitle = "embedded keymap";  // the project while it has no file
};
