/*
 * Keeps one process-wide function pointer, starting at GetMnemonicCode. setMnemonicFunction swaps
 * it and MnemonicOf calls it.
 */
#include "client/business/masterdata/MnemonicHook.h"

#include "client/core/Pinyin.h"

namespace qz::client {

namespace {

MnemonicFunction& current() {
    static MnemonicFunction f = &GetMnemonicCode;
    return f;
}

}  // namespace

void setMnemonicFunction(MnemonicFunction function) { current() = function ? function : &GetMnemonicCode; }

QString MnemonicOf(const QString& text) { return current()(text).trimmed(); }

}  // namespace qz::client
