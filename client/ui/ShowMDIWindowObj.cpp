#include "client/ui/ShowMDIWindowObj.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>
#include <QTabBar>

#include "client/ui/FrmAddTab.h"
#include "client/ui/FrmRoot.h"
#include "client/core/MessageSink.h"

namespace qz::client {

namespace {

Q_LOGGING_CATEGORY(lcWindows, "qz.client.windows")

const QString kTooManyWindows = QStringLiteral("打开太多的窗体，请关掉不必要的窗体！");
const QString kHint = QStringLiteral("提示");
const QString kNavigationCaption = QStringLiteral("业务导航");

QWidget* findOpenChild(QMdiArea* area, const QString& name) {
    const auto frames = area->subWindowList();
    for (auto it = frames.crbegin(); it != frames.crend(); ++it) {
        QWidget* w = (*it)->widget();
        if (w && w->objectName() == name) return w;
    }
    return nullptr;
}

// The first open window whose caption is the text: MDI children first, then top-level windows.
QWidget* findFormByCaption(const QString& caption) {
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget* top : tops) {
        for (QMdiArea* area : top->findChildren<QMdiArea*>()) {
            for (QMdiSubWindow* frame : area->subWindowList()) {
                if (frame->widget() && frame->widget()->windowTitle() == caption) return frame->widget();
            }
        }
    }
    for (QWidget* top : tops) {
        if (top->windowType() != Qt::Popup && top->windowTitle() == caption) return top;
    }
    return nullptr;
}

void closeWindow(QWidget* window) {
    if (auto* form = qobject_cast<TFrmRoot*>(window)) form->Close();
    else if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) frame->close();
    else window->close();
}

}  // namespace

// --- Geometry ---

MainFormSize MainFormSizeOf(const QWidget* mainForm) {
    const QRect frame = mainForm->frameGeometry();
    return {frame.width(), frame.height(), mainForm->width(), mainForm->height()};
}

MdiGeometry CalcMDIGeometry(MdiGeometry g, const MainFormSize& mainForm, int mode) {
    g.MDITop = 0;
    if (mode == 0) {
        g.ClientAreaHeight = mainForm.ClientHeight - 2;
        g.ClientAreaWidth = mainForm.ClientWidth;
    } else if (mode == 1) {
        g.ClientAreaHeight = mainForm.Height;
        g.ClientAreaWidth = mainForm.Width;
    }
    g.FormTop = mainForm.Height - mainForm.ClientHeight;
    g.MDIHeight = g.ClientAreaHeight - g.ClientAreaHeight / 7;
    g.MDIWidth = g.ClientAreaWidth - g.ClientAreaWidth / 8;
    g.MDILeft = mainForm.Width / 2 - g.MDIWidth / 2;
    return g;
}

QRect ChildFormRect(const MdiGeometry& g, bool mdiChild) {
    return QRect(g.MDILeft, mdiChild ? g.MDITop : g.FormTop, g.MDIWidth, g.MDIHeight);
}

void PlaceChildForm(QWidget* form, const MdiGeometry& g) {
    if (g.MDIWidth <= 0 || g.MDIHeight <= 0) return;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
        if (frame->isMaximized() || frame->isMinimized()) return;  // the user's choice stands
        QRect r = ChildFormRect(g, true);
        // Within the work area the children share (the main window less its bars and tabs).
        if (QMdiArea* area = frame->mdiArea(); area && area->viewport()->width() > 0) {
            const QSize room = area->viewport()->size();
            r.setSize(r.size().boundedTo(room));
            r.moveLeft(std::clamp(r.left(), 0, room.width() - r.width()));
            r.moveTop(std::clamp(r.top(), 0, room.height() - r.height()));
        }
        frame->setGeometry(r);
    } else {
        const QRect r = ChildFormRect(g, false);
        form->move(r.topLeft());
        form->resize(r.size());
    }
}

// --- TShowMDIWindowObj ---

TShowMDIWindowObj::TShowMDIWindowObj(const WindowRegistry& registry, QObject* parent)
    : QObject(parent), registry_(registry) {}

TShowMDIWindowObj::~TShowMDIWindowObj() = default;

QString TShowMDIWindowObj::FormName(const QString& formKey) { return formKey.mid(1); }

QWidget* TShowMDIWindowObj::ShowForm(const QString& formKey, QMdiArea* mainForm,
                                     const std::optional<QString>& billType) {
    if (!mainForm) return nullptr;
    const QString name = FormName(formKey);
    QPointer<QWidget> window = findOpenChild(mainForm, name);
    if (window) {
        BringForward(window);
    } else {
        if (mainForm->subWindowList().size() > kMaxChildren) {
            ShowMessageBox({kTooManyWindows, kHint});
            return nullptr;
        }
        window = registry_.create(formKey);
        if (!window) {
            qCWarning(lcWindows) << "no window is registered under" << formKey;
            return nullptr;
        }
        FOpenedClasses << formKey;
        window->setObjectName(name);
        if (auto* form = qobject_cast<TFrmRoot*>(window.data())) form->RunCreate();
        if (!window) return nullptr;
        QMdiSubWindow* frame = mainForm->addSubWindow(
            window, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                        | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->show();
        if (!qobject_cast<TFrmAddTab*>(window.data())) followWithTab(window, frame);
        BringForward(window);
        // The menu that ran the command gives the focus back to where it was when it closes,
        // which may be another child: that child would come up over the new window. Once those
        // events have run, the new window is brought forward again and keeps the focus.
        QTimer::singleShot(0, window, [w = window.data()] {
            if (!w->isVisible()) return;  // closed meanwhile
            BringForward(w);
            if (w->isAncestorOf(QApplication::focusWidget())) return;
            // The control the window chose in its show, else its first control.
            if (QWidget* chosen = w->focusWidget(); chosen && chosen != w) chosen->setFocus(Qt::OtherFocusReason);
            else if (!SelectNextControl(w)) w->setFocus(Qt::OtherFocusReason);
        });
    }
    if (billType && window) {
        if (auto* form = qobject_cast<TFrmRoot*>(window.data())) form->SetBillType(*billType);
    }
    return window;
}

void TShowMDIWindowObj::BringForward(QWidget* window) {
    if (window->isHidden()) window->show();
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        frame->show();
        frame->raise();
        if (QMdiArea* area = frame->mdiArea()) area->setActiveSubWindow(frame);
    } else {
        window->raise();
        window->activateWindow();
    }
    window->update();
}

void TShowMDIWindowObj::UpdateWindowTab(QWidget* window, int action, const QString& caption) {
    if (!FTabControl) return;
    if (window && action == 1) {
        connect(window, &QObject::destroyed, this, &TShowMDIWindowObj::WindowDestroyed, Qt::UniqueConnection);
    }
    if (tabs_.update(window, action, caption)) SyncTabControl();
}

// A child that does not keep its tab and place itself (a document window opened from the menu):
// placed as the others, its tab added, made current when it is activated, removed when it goes.
void TShowMDIWindowObj::followWithTab(QWidget* window, QMdiSubWindow* frame) {
    PlaceChildForm(window, geometry_);
    UpdateWindowTab(window, 1, window->windowTitle());
    const QPointer<QWidget> watched(window);
    connect(frame, &QMdiSubWindow::windowStateChanged, this, [this, watched](Qt::WindowStates, Qt::WindowStates now) {
        if (watched && (now & Qt::WindowActive)) UpdateWindowTab(watched, 1, watched->windowTitle());
    });
}

void TShowMDIWindowObj::WindowDestroyed(QObject* window) {
    const int index = tabs_.indexOf(window);
    if (index < 0 || !FTabControl) return;
    tabs_.remove(index);
    SyncTabControl();
}

void TShowMDIWindowObj::SetTabControl(QTabBar* tabControl) {
    if (FTabControl) disconnect(FTabControl, nullptr, this, nullptr);
    FTabControl = tabControl;
    tabs_.clear();
    if (!tabControl) return;
    for (int i = 0; i < tabControl->count(); ++i) tabs_.add(tabControl->tabText(i));
    tabs_.setCurrent(tabControl->currentIndex());
    connect(tabControl, &QTabBar::currentChanged, this, &TShowMDIWindowObj::TabChange);
    // A click on the tab already selected brings its window forward too.
    connect(tabControl, &QTabBar::tabBarClicked, this, [this](int index) {
        if (FTabControl && index == FTabControl->currentIndex()) TabChange(index);
    });
    if (auto* ex = qobject_cast<TTabControlEx*>(tabControl)) {
        connect(ex, &TTabControlEx::CloseBtnClick, this, &TShowMDIWindowObj::TabCloseBtnClick);
    }
}

// The bar shows the tabs of the model; its own selection changes while doing so are not the user's.
void TShowMDIWindowObj::SyncTabControl() {
    QTabBar* bar = FTabControl;
    syncing_ = true;
    while (bar->count() > tabs_.count()) bar->removeTab(bar->count() - 1);
    for (int i = 0; i < tabs_.count(); ++i) {
        if (i >= bar->count()) bar->addTab(tabs_.at(i).text);
        else if (bar->tabText(i) != tabs_.at(i).text) bar->setTabText(i, tabs_.at(i).text);
    }
    if (tabs_.current() >= 0) bar->setCurrentIndex(tabs_.current());
    syncing_ = false;
}

// The user selected a tab: its window comes forward (a window-less tab's: the first window with
// that caption).
void TShowMDIWindowObj::TabChange(int index) {
    if (syncing_) return;
    tabs_.setCurrent(index);
    if (index < 0 || index >= tabs_.count()) return;
    const WindowTabModel::Tab& tab = tabs_.at(index);
    QWidget* window = tab.window ? const_cast<QWidget*>(static_cast<const QWidget*>(tab.window))
                                 : findFormByCaption(WindowTabModel::Trimmed(tab.text));
    if (window) BringForward(window);
}

// The close button closes the selected tab's window, whose closing removes the tab; a tab whose
// window is gone is removed here.
void TShowMDIWindowObj::TabCloseBtnClick(int, const QString&) {
    const int index = tabs_.current();
    if (index < 0 || index >= tabs_.count()) return;
    const WindowTabModel::Tab& tab = tabs_.at(index);
    QWidget* window = tab.window ? const_cast<QWidget*>(static_cast<const QWidget*>(tab.window))
                                 : findFormByCaption(WindowTabModel::Trimmed(tab.text));
    if (window) {
        closeWindow(window);
    } else {
        tabs_.remove(index);
        SyncTabControl();
    }
}

namespace {

class PreviousChildRaiser : public QObject {
public:
    static constexpr char kName[] = "qzPreviousChildRaiser";
    explicit PreviousChildRaiser(QMdiArea* area) : QObject(area), area_(area) {
        setObjectName(QLatin1String(kName));
        area->viewport()->installEventFilter(this);
        for (QMdiSubWindow* frame : area->subWindowList()) frame->installEventFilter(this);
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* frame) {
            if (!frame) return;
            history_.removeAll(frame);
            history_.append(frame);
        });
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == area_->viewport() && e->type() == QEvent::ChildAdded)
            if (auto* frame = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(e)->child())) frame->installEventFilter(this);
        if (e->type() == QEvent::Close) {
            if (auto* closing = qobject_cast<QMdiSubWindow*>(watched)) {
                // The one used before the closing child, as it stands now.
                QPointer<QMdiSubWindow> previous;
                for (auto it = history_.crbegin(); it != history_.crend(); ++it)
                    if (*it && *it != closing && (*it)->isVisible() && !(*it)->isMinimized()) {
                        previous = *it;
                        break;
                    }
                QPointer<QMdiSubWindow> gone(closing);
                QTimer::singleShot(0, this, [gone, previous] {
                    if ((gone && gone->isVisible()) || !previous) return;  // the close was refused
                    TShowMDIWindowObj::BringForward(previous->widget() ? previous->widget() : previous.data());
                });
            }
        }
        return false;
    }

private:
    QPointer<QMdiArea> area_;
    QList<QPointer<QMdiSubWindow>> history_;
};

}  // namespace

void RaisePreviousOnClose(QMdiArea* area) {
    // By name: a class without its own meta-object would match any child.
    if (area && !area->findChild<QObject*>(QLatin1String(PreviousChildRaiser::kName), Qt::FindDirectChildrenOnly))
        new PreviousChildRaiser(area);
}

TTabControlEx* CreateWindowTabs(QWidget* mainForm, TShowMDIWindowObj& windows) {
    auto* bar = new TTabControlEx(mainForm);
    bar->setObjectName(QStringLiteral("TabControlEx1"));
    bar->setFixedHeight(23);
    bar->addTab(kNavigationCaption);
    windows.SetTabControl(bar);
    return bar;
}

}  // namespace qz::client
