#include "client/ui/FrmRoot.h"

#include "client/ui/PickerKeys.h"

#include <algorithm>
#include <utility>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QScreen>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace qz::client {

namespace {

const char kGridKindProperty[] = "qzGridKind";

// The root form a key goes to: the nearest TFrmRoot above the receiver within its window.
TFrmRoot* formOf(QObject* receiver) {
    if (!receiver->isWidgetType()) return nullptr;
    for (QWidget* w = static_cast<QWidget*>(receiver); w; w = w->parentWidget()) {
        if (auto* form = qobject_cast<TFrmRoot*>(w)) return form;
        if (w->isWindow()) return nullptr;
    }
    return nullptr;
}

QChar charOf(const QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(u'\r');
    case Qt::Key_Escape: return QChar(0x1b);
    case Qt::Key_Tab: return QChar(u'\t');
    case Qt::Key_Backspace: return QChar(u'\b');
    default: break;
    }
    const QString text = e->text();
    return text.size() == 1 ? text.at(0) : QChar();
}

int keyOfChar(QChar c, int fallback) {
    switch (c.unicode()) {
    case u'\r': return Qt::Key_Return;
    case 0x1b: return Qt::Key_Escape;
    case u'\t': return Qt::Key_Tab;
    case u'\b': return Qt::Key_Backspace;
    default: return fallback;
    }
}

QString textOfKey(int key) {
    switch (key) {
    case Qt::Key_Return: return QStringLiteral("\r");
    case Qt::Key_Escape: return QString(QChar(0x1b));
    case Qt::Key_Tab: return QStringLiteral("\t");
    default: return {};
    }
}

bool acceptsTabFocus(const QWidget* w);

// The control after (or before) a widget in the tab order within the scope takes the focus
// (wrapping); the widget's own parts are passed over. False when none takes it.
bool stepFocus(QWidget* scope, QWidget* from, bool forward) {
    auto step = [forward](QWidget* w) { return forward ? w->nextInFocusChain() : w->previousInFocusChain(); };
    for (QWidget* w = step(from); w && w != from; w = step(w)) {
        if (scope->isAncestorOf(w) && (from == scope || !from->isAncestorOf(w)) && acceptsTabFocus(w)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

// Tab in a date edit steps through its year, month and day; here, as in the date pickers the clerks
// know, Tab and Shift+Tab leave the control (the arrow keys move between its parts).
bool tabLeavesDateEdit(QObject* target, const QKeyEvent& e) {
    auto* edit = qobject_cast<QDateTimeEdit*>(target);
    if (!edit || e.type() != QEvent::KeyPress || (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    if (e.key() == Qt::Key_Tab) return stepFocus(edit->window(), edit, !(e.modifiers() & Qt::ShiftModifier));
    if (e.key() == Qt::Key_Backtab) return stepFocus(edit->window(), edit, false);
    return false;
}

// The table view the target is or edits a cell of.
QTableView* gridOf(QObject* target) {
    for (QObject* o = target; o && o->isWidgetType(); o = o->parent()) {
        if (auto* grid = qobject_cast<QTableView*>(o)) return grid;
        if (static_cast<QWidget*>(o)->isWindow()) break;
    }
    return nullptr;
}

// The first (or last) column of a view the user sees.
int edgeColumn(const QTableView& grid, bool last) {
    const QHeaderView* h = grid.horizontalHeader();
    const int n = h->count();
    for (int i = 0; i < n; ++i) {
        const int logical = h->logicalIndex(last ? n - 1 - i : i);
        if (!grid.isColumnHidden(logical)) return logical;
    }
    return -1;
}

// Inside a grid Tab and Shift+Tab move from cell to cell. Ctrl+Tab and Ctrl+Shift+Tab leave it for
// the next or previous control of the window (a document's header is the one before its lines), and
// so do Tab on its last cell and Shift+Tab on its first: the tab order goes on past the grid.
bool tabLeavesGrid(QObject* target, const QKeyEvent& e) {
    if (e.type() != QEvent::KeyPress || (e.key() != Qt::Key_Tab && e.key() != Qt::Key_Backtab) || (e.modifiers() & Qt::AltModifier))
        return false;
    QTableView* grid = gridOf(target);
    if (!grid) return false;
    const bool forward = e.key() == Qt::Key_Tab && !(e.modifiers() & Qt::ShiftModifier);
    QWidget* scope = formOf(grid);
    if (!scope) scope = grid->window();
    if (e.modifiers() & Qt::ControlModifier) return stepFocus(scope, grid, forward);
    if (target != grid || !grid->model() || !grid->tabKeyNavigation()) return false;
    const QModelIndex at = grid->currentIndex();
    const int rows = grid->model()->rowCount(grid->rootIndex());
    const bool atEdge = !at.isValid() || rows == 0 ||
                        (forward ? at.row() == rows - 1 && at.column() == edgeColumn(*grid, true)
                                 : at.row() == 0 && at.column() == edgeColumn(*grid, false));
    return atEdge && stepFocus(scope, grid, forward);
}

bool tabLeavesControl(QObject* target, const QKeyEvent& e) { return tabLeavesDateEdit(target, e) || tabLeavesGrid(target, e); }

// The arrow keys in a radio group check the next or previous choice, as they do in the radio groups
// the clerks know (Qt moved the focus only, past a choice nothing was checked in).
bool arrowChecksRadio(QObject* target, const QKeyEvent& e) {
    auto* radio = qobject_cast<QRadioButton*>(target);
    if (!radio || e.type() != QEvent::KeyPress || (e.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    int step = 0;
    if (e.key() == Qt::Key_Right || e.key() == Qt::Key_Down) step = 1;
    else if (e.key() == Qt::Key_Left || e.key() == Qt::Key_Up) step = -1;
    if (step == 0) return false;
    QList<QAbstractButton*> peers;
    if (radio->group()) {
        peers = radio->group()->buttons();
    } else if (radio->autoExclusive() && radio->parentWidget()) {
        for (QRadioButton* r : radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (r->autoExclusive() && !r->group()) peers << r;
    }
    peers.removeIf([radio](QAbstractButton* b) { return b != radio && (!b->isVisible() || !b->isEnabled()); });
    if (peers.size() < 2 || !peers.contains(radio)) return false;
    // In the order they are seen: row by row, left to right.
    QWidget* window = radio->window();
    std::stable_sort(peers.begin(), peers.end(), [window](QAbstractButton* a, QAbstractButton* b) {
        const QPoint pa = a->mapTo(window, QPoint(0, 0)), pb = b->mapTo(window, QPoint(0, 0));
        return std::pair(pa.y(), pa.x()) < std::pair(pb.y(), pb.x());
    });
    const int n = int(peers.size());
    QAbstractButton* next = peers[(int(peers.indexOf(radio)) + step + n) % n];
    next->setFocus(Qt::TabFocusReason);
    if (!next->isChecked()) next->click();
    return true;
}

// Alt+Down in a date with a calendar opens the calendar under it, as it opens a combo's list or a
// picker; Qt took it for Down and stepped the date back.
bool altDownOpensCalendar(QObject* target, const QKeyEvent& e) {
    auto* edit = qobject_cast<QDateTimeEdit*>(target);
    if (!edit || !edit->calendarPopup() || e.type() != QEvent::KeyPress || e.key() != Qt::Key_Down ||
        (e.modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return false;
    if (edit->isReadOnly()) return true;
    QCalendarWidget* calendar = edit->calendarWidget();  // the edit's own popup, bound to it
    if (!calendar) return false;
    calendar->setSelectedDate(edit->date());
    QWidget* popup = calendar->window();
    popup->adjustSize();
    QPoint at = edit->mapToGlobal(QPoint(0, edit->height()));
    if (const QScreen* screen = edit->screen()) {
        const QRect room = screen->availableGeometry();
        if (at.y() + popup->height() > room.bottom()) at.setY(edit->mapToGlobal(QPoint(0, 0)).y() - popup->height());
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - popup->width())));
    }
    popup->move(at);
    popup->show();
    calendar->setFocus();
    return true;
}

// Key preview: a key pressed in a root form runs the form's FormKeyDown and FormKeyPress before the
// control gets it (the key as changed by them, or nothing when they swallowed it).
class KeyPreviewFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
        // A menu bar or a menu (opened, or the bar with a title chosen by keys) takes its own keys:
        // Esc there leaves the menu, it does not close the window.
        if (auto* menu = qobject_cast<QMenu*>(watched)) {
            // Inside a menu of the main menu bar, Alt with a letter it shares with another menu.
            const FormAccelerator shared = FindSharedMenuLetter(*menu, keyOf(e));
            if (!shared) return false;
            e->accept();
            if (e->type() == QEvent::KeyPress) shared.Run();
            return true;
        }
        if (qobject_cast<QMenuBar*>(watched)) return false;
        if (e->type() == QEvent::ShortcutOverride) {
            // The window's accelerator is asked for as a key press, so no control or menu bar takes it.
            if (!watched->isWidgetType() || !FindFormAccelerator(static_cast<QWidget*>(watched), keyOf(e))) return false;
            e->accept();
            return true;
        }
        if (e == redelivering_) return false;
        if (altDownOpensCalendar(watched, *static_cast<QKeyEvent*>(e))) return true;
        if (arrowChecksRadio(watched, *static_cast<QKeyEvent*>(e))) return true;
        if (watched->isWidgetType()) {
            if (const FormAccelerator a = FindFormAccelerator(static_cast<QWidget*>(watched), keyOf(e))) {
                a.Run();
                return true;
            }
            if (OpenPickerOnKey(static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(e))) return true;
        }
        TFrmRoot* form = formOf(watched);
        auto* key = static_cast<QKeyEvent*>(e);
        if (!form || !form->KeyPreview()) return tabLeavesControl(watched, *key);
        const QPointer<TFrmRoot> alive(form);
        const QPointer<QObject> target(watched);
        const Qt::KeyboardModifiers mods = key->modifiers();
        e->accept();

        const int original = key->key() == Qt::Key_Enter ? int(Qt::Key_Return) : key->key();
        int down = original;
        form->FormKeyDown(down, mods);
        if (down != original) {
            if (down != 0 && target && alive && form->isVisible()) {
                QKeyEvent changed(QEvent::KeyPress, down, mods, textOfKey(down));
                deliver(target, &changed);
            }
            return true;
        }
        if (!alive || !form->isVisible()) return true;

        const QChar pressed = charOf(key);
        if (!pressed.isNull()) {
            QChar c = pressed;
            form->FormKeyPress(c);
            if (!alive || !form->isVisible() || c.isNull()) return true;
            if (c != pressed) {
                QKeyEvent changed(QEvent::KeyPress, keyOfChar(c, key->key()), mods, QString(c));
                if (target) deliver(target, &changed);
                return true;
            }
        }
        if (target) deliver(target, key);
        e->accept();
        return true;
    }

private:
    static QKeySequence keyOf(QEvent* e) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == 0 || key->key() == Qt::Key_unknown || key->isAutoRepeat()) return {};
        switch (key->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta: return {};
        default: break;
        }
        return QKeySequence(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    }

    void deliver(QObject* target, QKeyEvent* e) {
        if (tabLeavesControl(target, *e)) return;
        QEvent* const previous = redelivering_;
        redelivering_ = e;
        QCoreApplication::sendEvent(target, e);
        redelivering_ = previous;
    }

    QEvent* redelivering_ = nullptr;
};

void installKeyPreview() {
    static QPointer<KeyPreviewFilter> filter;
    if (filter || !qApp) return;
    filter = new KeyPreviewFilter(qApp);
    qApp->installEventFilter(filter);
}

bool acceptsTabFocus(const QWidget* w) {
    return w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

void centerOn(QWidget* window, const QRect& area) {
    if (!window->testAttribute(Qt::WA_Resized)) window->adjustSize();
    const QSize size = window->frameGeometry().size();
    window->move(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2);
}

QRect screenArea(const QWidget* w) {
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Widgets that take their parent's colour when the form is shown.
bool takesParentColor(const QWidget* w) {
    const char* cls = w->metaObject()->className();
    if (qstrcmp(cls, "QFrame") == 0 || qstrcmp(cls, "QWidget") == 0) return true;  // panels
    if (w->inherits("QTabWidget") || w->inherits("QStackedWidget")) return true;       // page controls
    return QByteArray(cls).contains("ButtonEdit");                                     // button edits
}

// A tab bar of its own (not the tabs of a page control).
bool isTabSet(const QWidget* w) {
    return qobject_cast<const QTabBar*>(w) && !qobject_cast<const QTabWidget*>(w->parentWidget());
}

void setWindowColor(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
}

void colorGridTitles(QTableView* grid, const QColor& color) {
    for (QHeaderView* header : {grid->horizontalHeader(), grid->verticalHeader()}) {
        QPalette p = header->palette();
        p.setColor(QPalette::Button, color);
        p.setColor(QPalette::Window, color);
        header->setPalette(p);
    }
    // Title and footer colour and multi-line titles, for grids that have them.
    grid->setProperty("fixedColor", color);
    grid->setProperty("footerColor", color);
    grid->setProperty("useMultiTitle", true);
}

}  // namespace

void SetGridKind(QWidget* grid, GridKind kind) { grid->setProperty(kGridKindProperty, int(kind)); }

GridKind GridKindOf(const QWidget* grid) {
    const QVariant v = grid->property(kGridKindProperty);
    return v.isValid() ? GridKind(v.toInt()) : GridKind::Eh;
}

bool IsEnterLeftToGrid(const QWidget* control) {
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(w) && GridKindOf(w) != GridKind::Eh) return true;
        if (w->isWindow()) break;
    }
    return false;
}

void ApplyFormColor(QWidget* form) {
    setWindowColor(form, kFormColor);
    form->setAutoFillBackground(true);
    // Parents come before their children, so nested panels end up in the form colour too.
    const auto widgets = form->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (w->objectName().startsWith(QLatin1String("qt_"))) continue;  // parts of Qt's own widgets
        if (auto* grid = qobject_cast<QTableView*>(w)) {
            if (GridKindOf(grid) == GridKind::Eh) colorGridTitles(grid, kFormColor);
        } else if (isTabSet(w)) {
            setWindowColor(w, kFormColor);
            w->setAutoFillBackground(true);
        } else if (takesParentColor(w) && w->parentWidget()) {
            setWindowColor(w, w->parentWidget()->palette().color(QPalette::Window));
        }
    }
}

bool SelectNextControl(QWidget* form) {
    QWidget* start = form->focusWidget();
    if (!start || !form->isAncestorOf(start)) start = form;
    return stepFocus(form, start, true);
}

QWidget* FindMainForm() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("frmMain") && w->isVisible()) return w;
    }
    return QApplication::activeWindow();
}

namespace {

bool isShown(const QWidget* w, const QWidget* form) {
    for (; w && w != form; w = w->parentWidget())
        if (w->isHidden()) return false;
    return true;
}

// The root form an action or button belongs to (an editor owned by a list is not the list).
const TFrmRoot* ownerForm(const QObject* o) {
    for (o = o->parent(); o; o = o->parent())
        if (auto* form = qobject_cast<const TFrmRoot*>(o)) return form;
    return nullptr;
}

constexpr char kCaptionShown[] = "qzCaptionShown";

bool actionFires(const QAction* a, const QKeySequence& key) {
    if (!a->isEnabled() || !a->isVisible() || a->isSeparator() || a->menu()) return false;
    const auto shortcuts = a->shortcuts();
    for (const QKeySequence& s : shortcuts)
        if (s == key) return true;
    if (QKeySequence::mnemonic(a->text()) != key) return false;
    // A caption's letter counts where a control of the window shows the caption (a button, a tool
    // bar); a menu has letters of its own, and an action the window only holds for its keys (F2, or
    // an item of a drop-down menu) leaves Alt with its letter to the menu bar.
    if (a->property(kCaptionShown).toBool()) return true;
    const auto placed = a->associatedObjects();
    for (QObject* o : placed) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && (w->inherits("QAbstractButton") || w->inherits("QToolBar")) && w->isVisible()) return true;
    }
    return false;
}

// The titles of a menu bar whose letter is the key, when two or more share it (文件(&F) and
// 财务管理(&F)); empty otherwise, the letter then being Qt's.
QList<QAction*> titlesSharing(const QMenuBar& bar, const QKeySequence& key) {
    QList<QAction*> titles;
    const auto actions = bar.actions();
    for (QAction* a : actions)
        if (a->menu() && a->isEnabled() && a->isVisible() && QKeySequence::mnemonic(a->text()) == key) titles << a;
    if (titles.size() < 2) titles.clear();
    return titles;
}

// Alt with a letter two titles share opens the first of them; pressed again inside one of their
// menus, the next (Qt's own choice among them depends on which one it opened last, whatever the
// clerk did in between).
QAction* sharedTitleFor(const QMenuBar& bar, const QKeySequence& key, const QMenu* open) {
    const QList<QAction*> titles = titlesSharing(bar, key);
    if (titles.isEmpty()) return nullptr;
    for (qsizetype i = 0; open && i < titles.size(); ++i)
        if (titles[i]->menu() == open) return titles[(i + 1) % titles.size()];
    return titles.front();
}

// The main window's menu bar that shows the menu, or null.
QMenuBar* barShowing(const QMenu& menu) {
    const auto placed = menu.menuAction()->associatedObjects();
    for (QObject* o : placed)
        if (auto* bar = qobject_cast<QMenuBar*>(o); bar && bar->window() == bar->parentWidget()) return bar;
    return nullptr;
}

}  // namespace

void MarkCaptionShown(QAction* action) { action->setProperty(kCaptionShown, true); }

void FormAccelerator::Run() const {
    if (menuBar && action) {
        menuBar->setActiveAction(action);  // opens the menu
        // As Qt's own Alt+letter does: the menu's first item is the current one (a submenu there
        // stays closed).
        if (QMenu* menu = action->menu(); menu && menu->isVisible() && !menu->activeAction()) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QCoreApplication::sendEvent(menu, &down);
        }
    } else if (action) {
        action->trigger();
    } else if (auto* tool = qobject_cast<QToolButton*>(button); tool && tool->menu()) {
        tool->showMenu();  // a tool button that only offers a menu: its letter opens the menu
    } else if (button) {
        button->click();
    }
}

FormAccelerator FindSharedMenuLetter(QMenu& open, const QKeySequence& key) {
    QMenuBar* bar = barShowing(open);
    if (!bar || key.isEmpty() || !(key[0].keyboardModifiers() & Qt::AltModifier)) return {};
    if (QAction* title = sharedTitleFor(*bar, key, &open)) return {title, nullptr, bar};
    return {};
}

FormAccelerator FindFormAccelerator(QWidget* focus, const QKeySequence& key) {
    if (!focus || key.isEmpty()) return {};
    // Keys without Ctrl or Alt are the controls' (typing), apart from the function keys.
    const QKeyCombination k = key[0];
    const bool functionKey = k.key() >= Qt::Key_F1 && k.key() <= Qt::Key_F35;
    if (!functionKey && !(k.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier))) return {};
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        auto* form = qobject_cast<TFrmRoot*>(w);
        if (form && form->isEnabled()) {
            const auto actions = form->findChildren<QAction*>();
            for (QAction* a : actions)
                if (ownerForm(a) == form && actionFires(a, key)) return {a, nullptr};
            const auto buttons = form->findChildren<QAbstractButton*>();
            for (QAbstractButton* b : buttons)
                if (ownerForm(b) == form && b->isEnabled() && !b->shortcut().isEmpty() && b->shortcut() == key
                    && isShown(b, form))
                    return {nullptr, b};
            // The titles of a menu bar of an MDI child's own; a top-level window's menu bar (the
            // main window's) has its letters from Qt.
            const auto bars = form->isWindow() ? QList<QMenuBar*>() : form->findChildren<QMenuBar*>();
            for (QMenuBar* bar : bars) {
                if (ownerForm(bar) != form || !isShown(bar, form)) continue;
                const auto titles = bar->actions();
                for (QAction* a : titles)
                    if (a->menu() && a->isEnabled() && a->isVisible() && QKeySequence::mnemonic(a->text()) == key)
                        return {a, nullptr, bar};
            }
        }
        // The main window's own keys (its menu bar) are Qt's.
        if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w)) break;
    }
    // But for a letter two of its menus share: the first of them.
    if (!(k.keyboardModifiers() & Qt::AltModifier)) return {};
    QWidget* window = focus->window();
    const auto bars = window->findChildren<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    for (QMenuBar* bar : bars)
        if (QAction* title = sharedTitleFor(*bar, key, nullptr); title && bar->isVisible()) return {title, nullptr, bar};
    return {};
}

// --- TFrmRoot ---

TFrmRoot::TFrmRoot(QWidget* parent) : QDialog(parent) {
    installKeyPreview();
    setObjectName(QStringLiteral("FrmRoot"));
    setWindowTitle(QStringLiteral("FrmRoot"));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    setFont(f);
}

TFrmRoot::~TFrmRoot() = default;

void TFrmRoot::SetBillType(const QString& value) { FBillType = value; }

void TFrmRoot::RunCreate() {
    if (created_) return;
    created_ = true;
    FormCreate();
}

QMdiSubWindow* TFrmRoot::MdiSubWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

void TFrmRoot::Close() {
    if (QMdiSubWindow* frame = MdiSubWindow()) frame->close();
    else close();
}

void TFrmRoot::FormShow() { ApplyFormColor(this); }

void TFrmRoot::FormClose(CloseAction& action) { action = CloseAction::caFree; }

namespace {

// The focus is in the editor of a grid cell being edited (editors live on the view's viewport).
bool editingACell(QWidget* focus) {
    for (QWidget* w = focus ? focus->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) return view->viewport()->isAncestorOf(focus);
    return false;
}

}  // namespace

void TFrmRoot::SetDefaultButton(QPushButton* button) {
    defaultButton_ = button;
    if (button) button->setDefault(true);
}

void TFrmRoot::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    if (key == Qt::Key_Return) {
        const bool plain = !(shift & (Qt::ControlModifier | Qt::AltModifier));
        if (plain && defaultButton_ && defaultButton_->isVisible() && defaultButton_->isEnabled()) {
            key = 0;
            defaultButton_->click();
        } else {
            key = Qt::Key_Tab;
        }
    } else if (key == Qt::Key_Escape && !editingACell(focusWidget())) {
        // Esc in a cell being edited takes back what was typed there; elsewhere it closes the window.
        Close();
    }
}

void TFrmRoot::FormKeyPress(QChar& key) {
    if (key != QChar(u'\r') || IsEnterLeftToGrid(focusWidget())) return;
    key = QChar();
    SelectNextControl(this);
}

void TFrmRoot::setVisible(bool visible) {
    if (visible && !created_) RunCreate();
    if (visible && isWindow() && !positioned_) {
        positioned_ = true;
        QWidget* main = FindMainForm();
        if (position_ == FormPosition::ScreenCenter
            || (position_ == FormPosition::MainFormCenter && (!main || main == this))) {
            centerOn(this, screenArea(this));
        } else if (position_ == FormPosition::MainFormCenter) {
            centerOn(this, main->frameGeometry());
        }
    }
    QDialog::setVisible(visible);
}

bool TFrmRoot::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::ParentChange: WatchMdiFrame(); break;
    case QEvent::WindowActivate:
        if (shown_ && !IsMdiChild()) FormActivate();
        break;
    default: break;
    }
    return QDialog::event(e);
}

// An MDI child becomes active through its frame, which tells of it by its window state.
void TFrmRoot::WatchMdiFrame() {
    disconnect(frameWatch_);
    QMdiSubWindow* frame = MdiSubWindow();
    if (!frame) return;
    frameWatch_ = connect(frame, &QMdiSubWindow::windowStateChanged, this,
                          [this](Qt::WindowStates before, Qt::WindowStates now) {
                              if (shown_ && !(before & Qt::WindowActive) && (now & Qt::WindowActive)) FormActivate();
                          });
}

void TFrmRoot::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    const QPointer<TFrmRoot> alive(this);
    FormShow();
    if (!alive) return;
    shown_ = true;
    const QMdiSubWindow* frame = MdiSubWindow();
    if (frame ? bool(frame->windowState() & Qt::WindowActive) : isActiveWindow()) FormActivate();
}

bool TFrmRoot::RunCloseProtocol(CloseAction& action) {
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) return false;
    QMdiSubWindow* frame = MdiSubWindow();
    action = frame ? CloseAction::caMinimize : CloseAction::caHide;
    FormClose(action);
    closeAction_ = action;
    switch (action) {
    case CloseAction::caNone: return false;
    case CloseAction::caMinimize:
        if (frame) frame->showMinimized();
        else showMinimized();
        return false;
    case CloseAction::caHide: setAttribute(Qt::WA_DeleteOnClose, false); return true;
    case CloseAction::caFree: setAttribute(Qt::WA_DeleteOnClose, true); return true;
    }
    return false;
}

void TFrmRoot::closeEvent(QCloseEvent* e) {
    CloseAction action = closeAction_;
    if (!closeConfirmed_ && !RunCloseProtocol(action)) {
        e->ignore();
        return;
    }
    const QPointer<TFrmRoot> alive(this);
    closeConfirmed_ = true;
    QDialog::closeEvent(e);  // reject(), which comes back through done()
    if (!alive) return;
    closeConfirmed_ = false;
    if (!e->isAccepted()) return;
    // The frame goes with its window (when the frame started the close, this does nothing more).
    if (QMdiSubWindow* frame = MdiSubWindow()) {
        frame->setAttribute(Qt::WA_DeleteOnClose, action == CloseAction::caFree);
        frame->close();
    }
}

void TFrmRoot::done(int result) {
    if (closeConfirmed_) {
        QDialog::done(result);
        return;
    }
    if (IsMdiChild()) {
        setResult(result);
        Close();
        return;
    }
    CloseAction action = CloseAction::caHide;
    if (!RunCloseProtocol(action)) return;
    const QPointer<TFrmRoot> alive(this);
    closeConfirmed_ = true;
    QDialog::done(result);
    if (alive) closeConfirmed_ = false;
}

void TFrmRoot::keyPressEvent(QKeyEvent* e) {
    // Esc closes only through the form's key handlers, not as a dialog's rejection.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace qz::client
