#pragma once
// What the window's program needs of the desktop it runs on; one source file per platform.

// True when Qt has somewhere to show the window. Linux: an X or Wayland display, or a
// platform chosen through QT_QPA_PLATFORM. Windows: always.
bool HasDisplay();

// Windows starts a windowed program without standard output; one started from a console
// (cmd, PowerShell) gets that console, so --help, --version and usage errors show there.
// Output already redirected (a pipe, a file) stays as it is. Nothing to do on Linux.
void UseParentConsole();
