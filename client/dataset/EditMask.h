// The platform's edit masks ("!0000-!90-90;1; ") as Qt input masks. The two read several mask
// characters differently: the platform's "0" is a required digit and "9" an optional one (Qt the
// other way round), its "!" keeps optional characters as leading blanks (Qt's "!" ends a case
// conversion, the platform's "<>"), its letter classes are L/l (letters), A/a (letters and
// digits) and C/c (any character), "_" stands for a blank and "/" and ":" for the date and time
// separators. The two fields after the mask say whether literals are stored with the value and
// which character shows an empty position.
#pragma once

#include <QString>

#include <vector>

namespace qz::client {

struct EditMask {
    QString inputMask;         // for QLineEdit::setInputMask; empty when the mask is empty
    bool saveLiterals = true;  // the platform's second field: "1" (or absent) keeps literals
    bool leadingBlanks = false;
    QChar blank = u'_';
    std::vector<bool> literalAt;  // per position of the edited text: a literal of the mask

    // The value text of what a masked editor shows (QLineEdit::displayText()): empty positions
    // dropped, literals dropped unless saved; "" when nothing but literals was entered.
    QString storedText(const QString& displayText) const;
};

EditMask translateEditMask(const QString& platformMask);

}  // namespace qz::client
