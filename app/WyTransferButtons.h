#pragma once
// "Read all" and "Write all", the whole keyboard's read and write: while connected either
// may start; while one runs it reads "Cancel" and the other waits.

class QPushButton;

class TTransferButtons {
 public:
  // Shows the state on `read` and `write`, which it does not own.
  TTransferButtons(QPushButton& read, QPushButton& write) : FRead(read), FWrite(write) {}

  // The transfer about to start reads the keyboard (true) or writes it.
  void Starting(bool reading) { FReading = reading; }
  void Show(bool connected, bool running);

 private:
  QPushButton& FRead;
  QPushButton& FWrite;
  bool FReading = false;  // the transfer under way is Read all
};
