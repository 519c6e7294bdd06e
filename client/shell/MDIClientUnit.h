// TfrmMDIClient "业务导航": the start page, the first MDI child of the main window. Group buttons
// on the left switch between pages of pictures, one per function, each named like the menu item
// it runs; the right side keeps the user's recently-used list ("常用报表").
#pragma once

#include <QString>

#include <filesystem>
#include <vector>

#include "client/ui/FrmRoot.h"
#include "client/ui/RecentFunctions.h"

class QAbstractButton;
class QFrame;
class QLabel;
class QMenu;
class QStackedWidget;
class QTreeWidget;

namespace qz::client {

class TKvLabel;
class TSystemFunctionRight;
class TfrmMain;

struct NavigationContact {
    QString email;
    QString homePage;
    QString messenger;
};

// One function on a page: its picture (and, for report frames, its caption too) runs it.
class TNavigationFrame : public QWidget {
    Q_OBJECT
public:
    TNavigationFrame(const QString& menuItem, const QString& caption, bool captionRuns, QWidget* parent = nullptr);
    QLabel* Image1;
    TKvLabel* Caption;  // KvLArea on the base page, KvLReport elsewhere
    bool CaptionRuns;
};

class TfrmMDIClient : public TFrmRoot {
    Q_OBJECT
public:
    TfrmMDIClient(TfrmMain& main, const TSystemFunctionRight& right, std::filesystem::path clientDir, QString userCode,
                  NavigationContact contact = {}, QWidget* parent = nullptr);
    ~TfrmMDIClient() override;

    QFrame* PanelTop;
    QLabel* ImageTop;
    QFrame* PaneLeft;
    QFrame* ShapeMove;
    QStackedWidget* PageControl1;
    QTreeWidget* fcTree_Function;
    QMenu* Pop_Tree;
    std::vector<QAbstractButton*> GroupButtons;  // FlatBBase ... FlatBRs

    void FormCreate() override;
    void FormShow() override;
    // A plain form: Enter and Esc are left to the controls, so the page stays for the session.
    void FormKeyDown(int&, Qt::KeyboardModifiers) override {}
    void FormKeyPress(QChar&) override {}
    // Shows the page of the button.
    void FlatBBaseClick(QAbstractButton* sender);
    void fcTree_FunctionDblClick();
    void N_DelReportClick();
    void N_DelAllReportClick();
    // The navigation frame of a menu item, or null.
    TNavigationFrame* Frame(const QString& menuItem) const;
    // What clicking the frame's picture does: runs the menu item through the main window.
    void ClickFrame(TNavigationFrame& frame);

    RecentFunctionList& Recent() { return recent_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPages(const NavigationContact& contact);
    void showRecent();
    void placeShape();

    TfrmMain& main_;
    const TSystemFunctionRight& right_;
    std::filesystem::path clientDir_;
    QString userCode_;
    RecentFunctionList recent_;
    QAbstractButton* chosen_ = nullptr;
};

// Creates the page as the first MDI child of the main window (no close button) and shows it.
TfrmMDIClient* OpenNavigationPage(TfrmMain& main, const TSystemFunctionRight& right, const std::filesystem::path& clientDir,
                                  const QString& userCode, const NavigationContact& contact);

}  // namespace qz::client
