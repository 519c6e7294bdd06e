// The mnemonic (first pinyin letters) the party editors give a new name. The function that
// computes it lives in another unit; until it is installed every mnemonic is "".
#pragma once

#include <QString>

namespace qz::client {

using MnemonicFunction = QString (*)(const QString& text);

// Installs the function (null: back to the default that answers "").
void setMnemonicFunction(MnemonicFunction function);
// The mnemonic of the text, trimmed.
QString MnemonicOf(const QString& text);

}  // namespace qz::client
