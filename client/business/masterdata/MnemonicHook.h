// The mnemonic (first pinyin letters) the party editors give a new name: GetMnemonicCode unless a
// test installs another function.
#pragma once

#include <QString>

namespace qz::client {

using MnemonicFunction = QString (*)(const QString& text);

// Installs the function (null: back to GetMnemonicCode).
void setMnemonicFunction(MnemonicFunction function);
// The mnemonic of the text, trimmed.
QString MnemonicOf(const QString& text);

}  // namespace qz::client
