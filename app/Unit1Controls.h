#pragma once
// The controls of the main window, built apart from what they do: every control with its
// name, caption, place and size. TForm1 inherits them and wires their signals.

#include <QCoreApplication>

// The two lists with operations of their own, complete for the window and its tests.
#include "app/WyKeycodeListBox.h"
#include "app/WyLedListBox.h"

class QAction;
class QComboBox;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QSplitter;
class QTimer;
class QToolButton;
class QWidget;
class TKeyboardView;

struct TForm1Controls {
  Q_DECLARE_TR_FUNCTIONS(TForm1Controls)

 public:
  // Builds every control on `form` (client area 1191 by 678), named as its objectName.
  void SetupControls(QWidget* form);

  QFrame* Panel1;
  QPushButton* btnRefresh;
  QComboBox* cmbPortList;
  QPushButton* btnConnect;
  QPushButton* btnDisconnect;
  QPushButton* btnSaveToFile;
  QPushButton* btnLoadFromFile;
  QPushButton* btnExportKeymapH;  // the keymap as the firmware's keymap.h
  QPushButton* btnExportPicture;  // the layers as PNG, SVG or PDF
  QPushButton* btnOpenKeyboard;   // a keyboard from its firmware folder and layout file
  QPushButton* btnReadKeyboard;   // every layer of the keyboard into the project
  QPushButton* btnWriteKeyboard;  // every layer of the project to the keyboard, verified
  QPushButton* btnExportLayout;   // the key layout as KLE JSON
  QFrame* PanelCommands;
  QFrame* PanelFiles;  // the keyboard's own files
  QPushButton* btnVer;
  QPushButton* btnNolq;
  QPushButton* btnLedq;
  QLabel* Label1;
  QSpinBox* spinLayer;
  QPushButton* btnKmsq;
  QPushButton* btnKms;
  QPushButton* btnClearE2P;
  QPushButton* btnLoadFromE2P;
  QPushButton* btnSaveToE2P;
  QLabel* Label2;
  QSpinBox* spinCopy;
  QPushButton* btnCopy;
  // Layers rearranged in Orvane's copy: the layer on screen with the source layer.
  QToolButton* btnLayers;
  QAction* actLayersSwap;
  QAction* actLayersMove;
  QAction* actLayersCopy;
  QAction* actLayersClear;
  QAction* actLayersReset;
  QPushButton* btnDbg1;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QSlider* TrackBarR;
  QSlider* TrackBarG;
  QSlider* TrackBarB;
  TLedListBox* ListBoxLED;
  QSplitter* Splitter2;
  QFrame* PanelMid;
  QSplitter* Splitter1;
  TKeyboardView* PaintBox1;  // the keyboard drawing
  QFrame* Panel2;
  QFrame* Panel3;
  QLineEdit* Edit2;
  TKeycodeListBox* lbKeycode;
  QFrame* PanelBottom;
  QPlainTextEdit* Memo1;
  QLabel* StatusLine;  // the project file, with "*" while there are unsaved changes
  QPushButton* btnTestKeymapSave;
  QPushButton* btnTestLoadKeymap;
  QPushButton* btnTestKeyposSave;
  QPushButton* btnTestKeyposLoad;
  QPushButton* btnTestSaveDict;
  QTimer* Timer1;
  // The file dialogs, made when first used (app/WyProjectDialogs.h).
  QFileDialog* SaveDialog1 = nullptr;
  QFileDialog* OpenDialog1 = nullptr;
  QFileDialog* ExportKeymapDialog = nullptr;
  QFileDialog* ExportPictureDialog = nullptr;
  QFileDialog* ExportLayoutDialog = nullptr;
  QFileDialog* FirmwareFolderDialog = nullptr;
  QFileDialog* LayoutFileDialog = nullptr;

 private:
  void CreateButtonBar(QWidget* form);
  void LayOutButtonBar();
  void CreateCommandPanel(QWidget* form);
  void CreateFilesPanel(QWidget* form);
  void CreateLayersMenu(QWidget* parent);
  void LayOutColourColumn();
  void CreateMiddleAndBottom(QWidget* form);
  void CreateTestButtons();
};
