#include "app/WyProjectDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUndoStack>

#include "app/Unit1Controls.h"
#include "app/WyQtText.h"
#include "keymap/WyKeymap.h"
#include "render/WyLayerPicture.h"
#include "runtime/WyExceptions.h"
#include "runtime/WySysUtils.h"
#include "session/WyKeyboardFiles.h"
#include "session/WyKeyboardSession.h"
#include "session/WyKeymapHeader.h"

namespace {

constexpr const char* KeymapDialogFilter = "Keymap(*.kmp)|*.kmp";
std::string HeaderDialogFilter() {
  return S(TWyProjectDialogs::tr("Keymap header(*.h)|*.h"));
}

std::string LayoutDialogFilter() {
  return S(
      TWyProjectDialogs::tr("Key layout (*.json *.csv *.txt)|*.json *.csv *.txt|All files (*)|*"));
}

// Marks the picture types that draw one sheet with the labels of several layers on each key.
QString StackedFilterMark() {
  return TWyProjectDialogs::tr("layers on each key");
}

std::string PictureDialogFilter() {
  return S(
      TWyProjectDialogs::tr("PDF, every layer(*.pdf)|*.pdf|PNG picture(*.png)|*.png|"
                            "SVG picture(*.svg)|*.svg|PDF, %1(*.pdf)|*.pdf|PNG, %1(*.png)|*.png|"
                            "SVG, %1(*.svg)|*.svg")
          .arg(StackedFilterMark()));
}

// "Keymap(*.kmp)|*.kmp" (description|pattern pairs) as Qt name filters: "Keymap (*.kmp)".
QStringList QtNameFilters(std::string_view filter) {
  const QStringList parts = Q(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    const QString pattern = parts[i + 1];
    const QString suffix = QStringLiteral("(%1)").arg(pattern);
    if (description.endsWith(suffix)) {
      description.chop(suffix.size());
    }
    filters << QStringLiteral("%1 (%2)").arg(description.trimmed(), pattern);
  }
  return filters;
}

QFileDialog* MakeFileDialog(QWidget* parent, const char* name, QFileDialog::AcceptMode mode) {
  auto* dialog = new QFileDialog(parent);
  dialog->setObjectName(QString::fromUtf8(name));
  dialog->setAcceptMode(mode);
  dialog->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                      : QFileDialog::ExistingFile);
  return dialog;
}

// The suffix a name filter such as "PNG picture (*.png)" stands for: "png".
QString SuffixOfNameFilter(const QString& filter) {
  const qsizetype star = filter.indexOf(QStringLiteral("*."));
  if (star < 0) {
    return {};
  }
  qsizetype end = star + 2;
  while (end < filter.size() && filter[end].isLetterOrNumber()) {
    ++end;
  }
  return filter.mid(star + 2, end - star - 2);
}

// Runs `write`; a failure keeps its reason as the detail line under `message`.
template <class TWrite>
void ExportFile(const QString& message, TWrite&& write) {
  try {
    write();
  } catch (const Exception& e) {
    throw WithDetail(Exception(S(message)), e.Detail().empty() ? e.Message() : e.Detail());
  }
}

}  // namespace

std::optional<std::string> ExecFileDialog(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return S(dialog.selectedFiles().first());
}

QMessageBox::StandardButton AskWithMessageBox(QWidget* parent) {
  return QMessageBox::question(
      parent, QStringLiteral("Orvane"),
      TWyProjectDialogs::tr("The keymap has changes that are not saved. Save them first?"),
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
}

TWyProjectDialogs::TWyProjectDialogs(QWidget& parent, TForm1Controls& controls,
                                     TWyKeyboardSession& session, QUndoStack& undo_stack,
                                     TWyProjectWindow& window,
                                     const TFileDialogRunner& run_file_dialog,
                                     const TSaveQuestion& ask_to_save)
    : FParent(parent),
      FControls(controls),
      FSession(session),
      FUndoStack(undo_stack),
      FWindow(window),
      FRunFileDialog(run_file_dialog),
      FAskToSaveChanges(ask_to_save),
      FDialogFilter(KeymapDialogFilter) {}

std::string TWyProjectDialogs::ProjectName() const {
  return FProjectFileName.empty() ? FKeyboardTitle : ExtractFileName(FProjectFileName);
}

// The file dialogs are made when first used: building them costs more than the rest of
// the start-up.
QFileDialog& TWyProjectDialogs::FileDialog(QFileDialog*& dialog, const char* name, bool save,
                                           const std::string& filter, const char* suffix) {
  if (dialog == nullptr) {
    dialog =
        MakeFileDialog(&FParent, name, save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setNameFilters(QtNameFilters(filter));
    dialog->setDefaultSuffix(QString::fromUtf8(suffix));
    // A name typed without a suffix gets the one of the chosen type.
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                     [dialog](const QString& name_filter) {
                       dialog->setDefaultSuffix(SuffixOfNameFilter(name_filter));
                     });
  }
  dialog->setDirectory(DialogFolder());
  return *dialog;
}

// The folder of the project in use, else where the user last saved or loaded a file in
// this run, else the user's documents (their home without one): never the program's own
// folder, which a standard user cannot write to.
QString TWyProjectDialogs::DialogFolder() const {
  if (!FProjectFileName.empty()) {
    return QFileInfo(Q(FProjectFileName)).absolutePath();
  }
  if (!FLastFileFolder.empty()) {
    return Q(FLastFileFolder);
  }
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QDir(documents).exists() ? documents : QDir::homePath();
}

// The file or folder the user chose, named with the platform's separators as messages and
// the log show it; its folder is where the next dialog opens when no project is in use.
std::optional<std::string> TWyProjectDialogs::ChooseFile(QFileDialog& dialog) {
  const std::optional<std::string> chosen = FRunFileDialog(dialog);
  if (!chosen) {
    return std::nullopt;
  }
  const QFileInfo file(Q(*chosen));
  const bool folder = dialog.fileMode() == QFileDialog::Directory;
  FLastFileFolder =
      S(QDir::toNativeSeparators(folder ? file.absoluteFilePath() : file.absolutePath()));
  return S(QDir::toNativeSeparators(Q(*chosen)));
}

// ---- The project file ----------------------------------------------------------------------

bool TWyProjectDialogs::SaveProjectAs() {
  const auto file_name =
      ChooseFile(FileDialog(FControls.SaveDialog1, "SaveDialog1", true, FDialogFilter, "kmp"));
  if (!file_name) {
    return false;
  }
  FSession.SaveProject(*file_name);
  FProjectFileName = *file_name;
  FUndoStack.setClean();
  FWindow.ShowProjectState();
  return true;
}

void TWyProjectDialogs::LoadProjectFromDialog() {
  if (!ResolveUnsavedChanges()) {
    return;
  }
  if (const auto file_name = ChooseFile(
          FileDialog(FControls.OpenDialog1, "OpenDialog1", false, FDialogFilter, "kmp"))) {
    LoadProjectFile(*file_name);
  }
}

void TWyProjectDialogs::LoadProjectFile(const std::string& file_name) {
  FSession.LoadProject(file_name);
  FWindow.RefreshViews();
  FProjectFileName = file_name;
  FUndoStack.setClean();
  FWindow.ShowProjectState();
}

bool TWyProjectDialogs::ResolveUnsavedChanges() {
  if (FUndoStack.isClean()) {
    return true;
  }
  switch (FAskToSaveChanges()) {
    case QMessageBox::Save:
      return SaveProjectAs();
    case QMessageBox::Discard:
      return true;
    default:
      return false;
  }
}

// ---- Exports -------------------------------------------------------------------------------

// The keymap as the firmware's keymap.h, which the firmware build and the import read.
void TWyProjectDialogs::ExportKeymapHeader() {
  if (const auto file_name = ChooseFile(FileDialog(
          FControls.ExportKeymapDialog, "ExportKeymapDialog", true, HeaderDialogFilter(), "h"))) {
    ExportFile(tr("The keymap could not be exported."),
               [&] { SaveKeymapHeader(FSession.View().Keymap(), *file_name); });
    FWindow.Memo("exported the keymap to " + *file_name);
  }
}

// A PNG or SVG of the layer on screen, or a PDF of every layer; or, with a type "layers on
// each key", one sheet of the first four layers.
void TWyProjectDialogs::ExportPicture() {
  QFileDialog& dialog = FileDialog(FControls.ExportPictureDialog, "ExportPictureDialog", true,
                                   PictureDialogFilter(), "pdf");
  const auto file_name = ChooseFile(dialog);
  if (!file_name) {
    return;
  }
  const TWyKeymap& keymap = FSession.View().Keymap();
  if (dialog.selectedNameFilter().contains(StackedFilterMark())) {
    std::vector<int32_t> layers;
    for (int32_t layer = 0;
         layer < keymap.NUM_OF_LAYER && layer < static_cast<int32_t>(MaxStackedLayers); ++layer) {
      layers.push_back(layer);
    }
    ExportFile(tr("The picture could not be exported."), [&] {
      WriteStackedPicture(FSession.PictureKeyPainter(), keymap, layers, *file_name);
    });
    FWindow.Memo("exported a sheet of layers to " + *file_name);
    return;
  }
  std::vector<int32_t> layers{FSession.CurrentLayer()};
  if (PictureFormatOf(*file_name) == TWyPictureFormat::pfPdf) {
    layers.clear();
    for (int32_t layer = 0; layer < keymap.NUM_OF_LAYER; ++layer) {
      layers.push_back(layer);
    }
  }
  ExportFile(tr("The picture could not be exported."),
             [&] { WriteLayerPicture(FSession.PictureKeyPainter(), keymap, layers, *file_name); });
  FWindow.Memo("exported a picture to " + *file_name);
}

// The key layout as KLE JSON with the labels of the layer on screen, for the layout editor
// and for "Open keyboard…" or orvane-cli new to read back.
void TWyProjectDialogs::ExportLayout() {
  if (const auto file_name =
          ChooseFile(FileDialog(FControls.ExportLayoutDialog, "ExportLayoutDialog", true,
                                LayoutDialogFilter(), "json"))) {
    const TWyKeymapView& view = FSession.View();
    ExportFile(tr("The key layout could not be exported."), [&] {
      SaveTextFile(*file_name, KeyLayoutJson(view.KeyPainter(), view.Keymap().MATRIX_COLS));
    });
    FWindow.Memo("exported the key layout to " + *file_name);
  }
}

// ---- A keyboard of the maker's own ---------------------------------------------------------

void TWyProjectDialogs::OpenKeyboardFromDialogs() {
  if (!ResolveUnsavedChanges()) {
    return;
  }
  QFileDialog& folders =
      FileDialog(FControls.FirmwareFolderDialog, "FirmwareFolderDialog", false, "", "");
  folders.setFileMode(QFileDialog::Directory);
  folders.setOption(QFileDialog::ShowDirsOnly);
  folders.setWindowTitle(tr("Firmware folder (config.h, keycode.h, keymap.h)"));
  const auto folder = ChooseFile(folders);
  if (!folder) {
    return;
  }
  QFileDialog& layouts = FileDialog(FControls.LayoutFileDialog, "LayoutFileDialog", false,
                                    LayoutDialogFilter(), "json");
  layouts.setWindowTitle(tr("Key layout file (Cancel: none)"));
  layouts.setDirectory(Q(*folder));
  OpenKeyboard({*folder, ChooseFile(layouts).value_or(""), ""});
}

void TWyProjectDialogs::OpenKeyboard(const TWyKeyboardFiles& files) {
  for (const std::string& warning : FSession.OpenKeyboard(files)) {
    FWindow.Memo(warning);
  }
  FWindow.RefreshViews();
  FProjectFileName.clear();
  FKeyboardTitle = KeyboardName(files) + " keyboard";
  FWindow.ShowProjectState();
  FWindow.Memo("opened the " + FKeyboardTitle);
}
