#include "client/business/masterdata/MnemonicHook.h"

namespace qz::client {

namespace {

QString noMnemonic(const QString&) { return {}; }

MnemonicFunction& current() {
    static MnemonicFunction f = &noMnemonic;
    return f;
}

}  // namespace

void setMnemonicFunction(MnemonicFunction function) { current() = function ? function : &noMnemonic; }

QString MnemonicOf(const QString& text) { return current()(text).trimmed(); }

}  // namespace qz::client
