// TFrmRoot: the root of the client's windows. Enter moves to the next control (Enter and Esc are
// seen by the form before its controls while KeyPreview is on), Esc closes, a closed window frees
// itself, panels and grid headers take one background colour, and SetBillType tells a freshly
// opened window which variant it is.
//
// Creation is two-phase: the constructor builds the controls; RunCreate then runs the virtual
// FormCreate (the window manager calls it, a first show calls it when nobody did). FormShow runs on
// every show, FormActivate when the window becomes the active one (after its first show), and the
// close protocol (FormCloseQuery, then FormClose with its action) on close() and on done().
// A closed root form frees itself (caFree) unless FormClose says otherwise: create it with new.
#pragma once

#include <QChar>
#include <QColor>
#include <QDialog>
#include <QMetaObject>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QPushButton;
class QAction;
class QKeySequence;
class QMdiSubWindow;
class QMenu;
class QMenuBar;

namespace qz::client {

// What a closing window does (the platform's close actions).
enum class CloseAction { caNone, caHide, caFree, caMinimize };

// Where a top-level window appears when it is first shown.
enum class FormPosition { Designed, Default, ScreenCenter, MainFormCenter };

// Grids differ in how the root form treats Enter: it is left to plain and InfoPower grids, while
// the other grids (the default kind) are not excepted.
enum class GridKind { Eh, Plain, InfoPower };
void SetGridKind(QWidget* grid, GridKind kind);
GridKind GridKindOf(const QWidget* grid);
// True when the control is, or lies inside, a grid that keeps Enter for itself.
bool IsEnterLeftToGrid(const QWidget* control);

// The form colour F8D4BB (blue F8, green D4, red BB; 16307387).
inline const QColor kFormColor{0xBB, 0xD4, 0xF8};
// Gives the form the form colour and walks every widget it holds: panels, page controls and button
// edits take their parent's colour, stand-alone tab bars and grid titles the form colour.
void ApplyFormColor(QWidget* form);

// Moves the focus to the next control in the form's tab order (wrapping); false when none takes it.
bool SelectNextControl(QWidget* form);

// The main window: the visible top-level window named "frmMain", else the active window.
QWidget* FindMainForm();

// A window's own accelerator for a key: an enabled, visible action of the root form around the
// focus (or of one around that) whose shortcut or caption mnemonic is the key, or such a button.
// It runs before the focused control sees the key and before the main window's menu bar, so that
// Ctrl+A in a search box adds a record and a report's 统计(&F) wins over the menu bar's 文件(&F).
struct FormAccelerator {
    QAction* action = nullptr;
    QAbstractButton* button = nullptr;
    QMenuBar* menuBar = nullptr;  // set when action is a menu title of the window's own menu bar
    explicit operator bool() const { return action || button; }
    void Run() const;
};
FormAccelerator FindFormAccelerator(QWidget* focus, const QKeySequence& key);
// Alt with a letter pressed in an open menu of the main menu bar, where two of its menus share the
// letter: the next of them.
FormAccelerator FindSharedMenuLetter(QMenu& open, const QKeySequence& key);
// The action's caption is shown by a control that does not take the action itself (a button that
// runs it, showing the caption without its letter): the letter stays the window's accelerator.
void MarkCaptionShown(QAction* action);

class TFrmRoot : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRoot(QWidget* parent = nullptr);
    ~TFrmRoot() override;

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }

    // The last value given to SetBillType.
    const QString& BillType() const { return FBillType; }
    // Overrides call the inherited method.
    virtual void SetBillType(const QString& value);

    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool on) { keyPreview_ = on; }
    // The dialog's default button: Enter clicks it wherever the focus is, in place of moving on.
    void SetDefaultButton(QPushButton* button);
    FormPosition Position() const { return position_; }
    void SetPosition(FormPosition position) { position_ = position; }

    // Runs FormCreate once.
    void RunCreate();
    bool Created() const { return created_; }

    // Closes the window; an MDI child closes with its frame.
    void Close();
    QMdiSubWindow* MdiSubWindow() const;
    bool IsMdiChild() const { return MdiSubWindow() != nullptr; }

    // The published handlers. TFrmRoot binds FormShow, FormClose, FormKeyDown and FormKeyPress.
    virtual void FormCreate() {}
    virtual void FormShow();
    virtual void FormActivate() {}
    virtual void FormCloseQuery(bool& canClose) { (void)canClose; }
    virtual void FormClose(CloseAction& action);
    // Enter becomes Tab (or clicks the default button), Esc closes. key: a Qt::Key; 0 swallows it.
    virtual void FormKeyDown(int& key, Qt::KeyboardModifiers shift);
    // Enter outside plain and InfoPower grids moves to the next control. A null char swallows it.
    virtual void FormKeyPress(QChar& key);

    void setVisible(bool visible) override;
    void done(int result) override;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    QString FBillType;

private:
    bool RunCloseProtocol(CloseAction& action);
    void WatchMdiFrame();

    bool keyPreview_ = true;
    QPointer<QPushButton> defaultButton_;
    FormPosition position_ = FormPosition::MainFormCenter;
    bool created_ = false;
    bool shown_ = false;         // FormShow has run at least once
    bool positioned_ = false;
    bool closeConfirmed_ = false;  // the close protocol already ran for this close
    CloseAction closeAction_ = CloseAction::caHide;
    QMetaObject::Connection frameWatch_;
};

}  // namespace qz::client
