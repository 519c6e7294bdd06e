// TfrmComJbzl: the base of every list window (caption "登记表"). An MDI child that shows one
// shared dataset of the data module in a grid, with new / open / delete through a modal record
// editor, find and filter (with a marker while filtered), print preview, export, a quick search box, status tabs for documents,
// an optional tree on the left, and a select mode in which a caller opens it modally as a picker.
//
// The base holds no SQL of its own. A subclass sets FTableName in FormCreate, the grid's dataset
// and columns, its command text in OpenDataSet (with QuickSearchWhere over RzBtnNo, FStatusWhere
// and its tree condition), creates its editor in LoadEditForm, and guards deletes with
// FDetailTables/FDetailWhere or CheckDeleteAllowed before the inherited aDelExecute.
#pragma once

#include <QPointer>
#include <QString>

#include <vector>

#include "client/core/DataSetEventSave.h"
#include "client/core/DetailRecordCheck.h"
#include "client/ui/FrmAddTab.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTabBar;
class QToolButton;

namespace qz::client {

class ClientDataSet;
class DBGrid;
class DBGridColumn;
class Field;
class GridExportMenu;
class ListFilterMarker;
class TfrmComEdit;

class TfrmComJbzl : public TFrmAddTab {
    Q_OBJECT
public:
    explicit TfrmComJbzl(QWidget* parent = nullptr);
    ~TfrmComJbzl() override;

    // Tool bar.
    QWidget* ControlBar1;
    QFrame* ToolBar1;  // the tool buttons in a row
    QToolButton *btnModify, *btnNew, *btnDel, *btnSearch, *btnAll, *btnPrint, *btnTotal, *btnOther, *btnExcel,
        *btnSelectExit, *btnExit;
    QMenu* PopOther;
    GridExportMenu* PopOut;
    // Quick search.
    QFrame* Panel1;
    QLabel* lbl_Search;
    QLineEdit* RzBtnNo;
    QPushButton* btnFind;
    ListFilterMarker* FilterMarker;  // "已过滤" while the universal filter holds rows back
    // Left tree, grid, status tabs.
    QSplitter* spl_left;
    QFrame* PanelLeft;
    QWidget* stDBTree1;
    ClientDataSet* cdsTree;
    DBGrid* DBGrid1;
    QMenu* PopupMenu1;
    QTabBar* TabStatus;

    QAction *aNew, *aModify, *aDel, *aTotal, *aRefresh, *aSearch, *aAll, *aPrint, *aExit, *aSetColumn, *aSetSort,
        *aPreview, *aPrinterSetup;

    // An action's switch-off flag: SetButton enables an action only while its Tag is 0.
    static int Tag(const QAction* action);
    static void SetTag(QAction* action, int tag);

    ClientDataSet* FDataSet = nullptr;
    QPointer<TfrmComEdit> FEditForm;
    QString FTableName;
    QString FSQL;
    QString FStatusWhere;
    bool FSelectMode = false;
    bool FSelected = false;
    bool FPendingOnly = false;
    // The tables that may hold rows referring to the current record ("CGSHZB; LLZB") and the
    // condition with the placeholder "[ID]" ("CKID = [ID]"); the base delete refuses while any
    // of them holds such a row, with FDetailMessage.
    QString FDetailTables;
    QString FDetailWhere;
    QString FDetailMessage;

    void SetBillType(const QString& value) override;
    void SetSelectMode(bool on);
    // The next show starts on what the text finds, the text in the search box ready to be retyped.
    void StartSearchWith(const QString& text) { startSearch_ = text.trimmed(); }

    virtual void SetTreeParam() {}
    void FormClose(CloseAction& action) override;
    virtual void SetButton();
    virtual void LoadEditForm(const QString& mode);
    void FormCreate() override;
    virtual void dsOnNewRecord(ClientDataSet&) {}
    virtual void dsAfterScroll(ClientDataSet&) {}
    virtual void sDataChange(Field*) {}
    virtual void OpenDataSet();
    void FormShow() override;
    virtual void aPreviewExecute();
    virtual void aPrintExecute();
    virtual void aPrinterSetupExecute() {}
    virtual void aExitExecute();
    virtual void aNewExecute();
    virtual void aModifyExecute();
    virtual void aDelExecute();
    virtual void aTotalExecute() {}
    virtual void aRefreshExecute();
    virtual void aSearchExecute();
    virtual void aAllExecute();
    virtual void aSetColumnExecute();
    virtual void aSetSortExecute() {}
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FormKeyPress(QChar& key) override;
    virtual void GetSearchModalValue() {}
    virtual void FilterByTreeNode(bool all) { (void)all; }

    virtual void DBGrid1DblClick();
    virtual void DBGrid1TitleClick(DBGridColumn& column);
    virtual void TabStatusChange(int index);
    // A click on a tree node: the only top-level node filters with All, another node with a key.
    virtual void stDBTree1Click(bool onlyTopLevelNode, const QString& nodeKey);
    virtual void btnSelectExitClick();
    virtual void btnFindClick();

    // The checks the base delete runs: FDetailTables with FDetailWhere; subclasses add tables
    // whose condition differs.
    virtual std::vector<DetailCheck> DetailRecordChecks() const;
    // The reference check of the common helper unit for a kind and the record's ID: true when the
    // record is still used (the user has been told). Without it installed: false.
    bool CheckDeleteAllowed(const QString& kind, const QString& id) const;

protected:
    // Puts the grid on another dataset after the window was shown: the handlers borrowed from the
    // old one go back, the new one's are borrowed.
    void RebindDataSet(ClientDataSet* dataSet);

private:
    QString foundWith_;  // the search text the rows shown were found with
    QString startSearch_;
    QAction* makeAction(const char* name, const QString& text, const QKeySequence& shortcut, bool visible,
                        void (TfrmComJbzl::*handler)());
    QToolButton* makeButton(const char* name, QAction* action, const char* icon);
    QToolButton* makeButton(const char* name, const QString& text, const char* icon);
    void addToolSeparator();
    void Borrow();
    void GiveBack();
    bool DeleteRefusedByDetails();

    TDataSetEventSave FEventSave;
    QPointer<ClientDataSet> borrowed_;
    std::vector<QMetaObject::Connection> dataChange_;
};

}  // namespace qz::client
