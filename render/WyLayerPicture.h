#pragma once
// Pictures of keymap layers, drawn as the window draws them (the key painter on a QPainter
// canvas, or on our own SVG canvas for SVG): PNG or SVG of one layer, PDF of several layers
// with one titled page each. The interface has no Qt, so command-line code can use it
// without including Qt.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QGuiApplication;
class TWyKeyPainter;
class TWyKeymap;

enum class TWyPictureFormat { pfPng, pfSvg, pfPdf };

// The format named by the file's extension (.png, .svg, .pdf; letter case ignored). Raises
// Exception naming the file for any other extension.
TWyPictureFormat PictureFormatOf(const std::string& file_name);

// Writes `layers` of `keymap` to `file_name` in the format of its extension. PNG and SVG
// take exactly one layer. The painter's keys show each layer while it is drawn, with no key
// selected; their codes and the selection are put back afterwards. Raises Exception for a layer the
// keymap does not have, a wrong layer count for the format, or a file that cannot be written. Needs
// a QGuiApplication (see TWyOffscreenGui).
void WriteLayerPicture(TWyKeyPainter& painter, const TWyKeymap& keymap,
                       const std::vector<int32_t>& layers, const std::string& file_name);

// Writes one picture of `layers` of `keymap` (one to four) to `file_name` in the format of
// its extension, a sheet to print: each key carries the label of every layer (the first
// layer's in the middle, the others' in the corners, each layer in a colour of its own; a
// label that is the first layer's, or no key, is left out), under a line naming the colours.
// A PDF is one A4 page across, a PNG drawn three times as fine as the window draws.
// Raises Exception as WriteLayerPicture does, and for more layers than a key has corners.
void WriteStackedPicture(TWyKeyPainter& painter, const TWyKeymap& keymap,
                         const std::vector<int32_t>& layers, const std::string& file_name);

// A QGuiApplication on the offscreen platform for programs without a window, so that fonts
// and painting work with no display. Does nothing when the program already has one.
class TWyOffscreenGui {
 public:
  TWyOffscreenGui();
  ~TWyOffscreenGui();
  TWyOffscreenGui(const TWyOffscreenGui&) = delete;
  TWyOffscreenGui& operator=(const TWyOffscreenGui&) = delete;

 private:
  int FArgc = 1;
  char FProgram[16] = "orvane";
  char* FArgv[2] = {FProgram, nullptr};
  std::unique_ptr<QGuiApplication> FApplication;
};
