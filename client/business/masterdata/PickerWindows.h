// The picker windows of the program: every form key that a caller opens through RunPicker
// (documents, the button-edit dispatcher of the reports and editors, the personnel windows), with
// the window that answers it. The program registers these windows from this table, and each
// implements ButtonEditPicker.
#pragma once

#include <span>

class QWidget;

namespace qz::client {

struct PickerWindow {
    const char* formKey;
    QWidget* (*create)();
    const char* kinds;  // the kinds of PickRequest it answers, comma-separated; empty: it takes none
};

std::span<const PickerWindow> PickerWindows();

}  // namespace qz::client
