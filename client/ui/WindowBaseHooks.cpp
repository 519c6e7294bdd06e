/*
 * Holds the program's hooks and the modal runner as function-local statics; ExecModal calls the
 * installed runner when it is non-empty and the dialog's exec() otherwise.
 */
#include "client/ui/WindowBaseHooks.h"

#include <QDialog>

#include <utility>

namespace qz::client {

WindowBaseHooks& windowBaseHooks() {
    static WindowBaseHooks hooks;
    return hooks;
}

namespace {

ModalRunner& modalRunner() {
    static ModalRunner runner;
    return runner;
}

}  // namespace

int ExecModal(QDialog& dialog) {
    if (const ModalRunner& runner = modalRunner()) return runner(dialog);
    return dialog.exec();
}

ModalRunner SetModalRunner(ModalRunner runner) { return std::exchange(modalRunner(), std::move(runner)); }

}  // namespace qz::client
