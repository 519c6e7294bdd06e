#include "client/ui/PickerKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <utility>

#include "client/ui/FrmRoot.h"
#include "client/ui/LayoutOrder.h"

namespace qz::client {

namespace {

const char kOpenerName[] = "qzPickerOpener";

// The edit whose picker a key is opening, while it opens.
QPointer<QLineEdit> gOpening;

// A button in the edit's own row: the smallest container holding both holds no other field.
bool besideEdit(const QWidget& button, const QLineEdit& edit) {
    QWidget* row = button.parentWidget();
    while (row && !row->isAncestorOf(&edit)) row = row->parentWidget();
    if (!row || row->isWindow()) return false;
    const auto inputs = row->findChildren<QWidget*>();
    return std::none_of(inputs.begin(), inputs.end(), [&](const QWidget* w) {
        return w != &edit && !edit.isAncestorOf(w) && !qobject_cast<const QAbstractButton*>(w) && IsInputControl(w);
    });
}

class PickerOpener : public QObject {
public:
    PickerOpener(QLineEdit* edit, QAbstractButton* button, bool enterOpens, bool looksUpTyped = false, bool searchesTyped = false)
        : QObject(edit), enterOpens_(enterOpens), looksUpTyped_(looksUpTyped), searchesTyped_(searchesTyped), edit_(edit),
          button_(button) {
        setObjectName(QLatin1String(kOpenerName));
        edit->installEventFilter(this);
    }

    QAbstractButton* button() const { return button_; }
    bool enterOpens() const { return enterOpens_; }
    bool looksUpTyped() const { return looksUpTyped_; }
    bool searchesTyped() const { return searchesTyped_; }

    // Clicks the button when it is there to be clicked; after Enter, a filled edit hands on the focus.
    bool open(bool moveOnWhenFilled) {
        if (!button_ || !button_->isEnabled() || !edit_->isEnabled() || button_->isHidden()) return false;
        const QPointer<QLineEdit> edit(edit_);
        const QString before = edit_->text();
        const bool typed = edit_->isModified();
        gOpening = edit_;
        button_->click();
        gOpening = nullptr;
        if (!edit || !moveOnWhenFilled) return true;
        // Filled: the text changed, or a typed text was replaced by the picked value (a code typed
        // whole reads the same once picked).
        const bool filled = edit->text() != before || (typed && !edit->isModified());
        if (edit->text().trimmed().isEmpty() || !filled) {
            declined_ = true;
            return true;
        }
        if (QWidget* window = edit->window(); edit->hasFocus() || window->focusWidget() == edit) {
            TFrmRoot* form = nullptr;
            for (QWidget* w = edit; w && !form; w = w->parentWidget()) form = qobject_cast<TFrmRoot*>(w);
            QWidget* scope = form ? static_cast<QWidget*>(form) : window;
            SelectNextControl(scope);
            // On to the next field: a command button beside the edit (新增 next to a category) is
            // passed over, so that what is typed next lands in a field.
            for (int i = 0; i < 4; ++i) {
                auto* b = qobject_cast<QPushButton*>(scope->focusWidget());
                if (!b || !besideEdit(*b, *edit) || !SelectNextControl(scope)) break;
            }
        }
        return true;
    }

    // Enter on an empty edit opens the picker once; after the picker was left without a choice the
    // next Enter moves on, so an optional field does not hold the Enter walk.
    bool takeDeclined() { return std::exchange(declined_, false); }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != edit_) return false;
        if (e->type() == QEvent::MouseButtonDblClick) return open(false);
        if (e->type() == QEvent::FocusOut && !QApplication::activeModalWidget()) declined_ = false;
        return false;
    }

private:
    bool declined_ = false;
    bool enterOpens_;
    bool looksUpTyped_;  // a typed code is the document's to look up: Enter opens only an empty edit
    bool searchesTyped_;  // the picker looks for the typed text
    QLineEdit* edit_;
    QPointer<QAbstractButton> button_;
};

PickerOpener* openerOf(const QWidget* w) {
    return w ? w->findChild<PickerOpener*>(QLatin1String(kOpenerName), Qt::FindDirectChildrenOnly) : nullptr;
}

bool isEllipsis(const QAbstractButton* b) {
    const QString t = b->text().trimmed();
    return t == QStringLiteral("…") || t == QStringLiteral("...");
}

// The button inside the edit, else the one "…" button beside it in a row holding only this edit.
QAbstractButton* findButton(QLineEdit* edit) {
    const auto inside = edit->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (QToolButton* b : inside)
        if (!b->objectName().startsWith(QLatin1String("qt_"))) return b;
    QWidget* row = edit->parentWidget();
    if (!row || qobject_cast<QComboBox*>(row)) return nullptr;
    if (row->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly).size() != 1) return nullptr;
    const auto beside = row->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (QToolButton* b : beside)
        if (isEllipsis(b)) return b;
    return nullptr;
}

}  // namespace

void SetPickerButton(QLineEdit* edit, QAbstractButton* button, bool enterOpens) {
    if (!edit || !button || openerOf(edit)) return;
    button->setFocusPolicy(Qt::NoFocus);
    new PickerOpener(edit, button, enterOpens);
}

void SetSearchPickerButton(QLineEdit* edit, QAbstractButton* button) {
    if (!edit || !button || openerOf(edit)) return;
    button->setFocusPolicy(Qt::NoFocus);
    new PickerOpener(edit, button, true, false, true);
}

void SetCodePickerButton(QLineEdit* edit, QAbstractButton* button) {
    if (!edit || !button || openerOf(edit)) return;
    button->setFocusPolicy(Qt::NoFocus);
    new PickerOpener(edit, button, true, true);
}

void InstallPickerKeys(QWidget* container) {
    const auto edits = container->findChildren<QLineEdit*>();
    for (QLineEdit* edit : edits) {
        if (qobject_cast<QComboBox*>(edit->parentWidget()) || openerOf(edit)) continue;
        if (QAbstractButton* b = findButton(edit)) SetPickerButton(edit, b);
    }
}

QString PickerSearchText() {
    if (!gOpening || !gOpening->isModified()) return {};
    return gOpening->text().trimmed();
}

bool TypedTextIsPickerSearch(const QLineEdit& edit) {
    if (const PickerOpener* o = openerOf(&edit)) return o->button() && o->searchesTyped();
    const auto inside = edit.findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    return std::any_of(inside.begin(), inside.end(), [](const QToolButton* b) { return !b->objectName().startsWith(QLatin1String("qt_")); });
}

QAbstractButton* PickerButtonOf(const QWidget* edit) {
    const PickerOpener* o = openerOf(edit);
    return o ? o->button() : nullptr;
}

bool OpenPickerOnKey(QWidget* focus, const QKeyEvent& key) {
    PickerOpener* opener = openerOf(focus);
    if (!opener) return false;
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    const bool enter = (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && mods == Qt::NoModifier;
    if (enter) {
        if (!opener->enterOpens()) return false;
        // Empty, or holding a text typed since the last pick: the picker looks for it.
        const auto* edit = static_cast<QLineEdit*>(focus);
        if (!edit->text().trimmed().isEmpty() && (!edit->isModified() || opener->looksUpTyped())) return false;
        if (opener->takeDeclined()) return false;  // the picker was just left without a choice
        return opener->open(true);
    }
    if ((key.key() == Qt::Key_F4 && mods == Qt::NoModifier) || (key.key() == Qt::Key_Down && mods == Qt::AltModifier))
        return opener->open(true);
    return false;
}

}  // namespace qz::client
