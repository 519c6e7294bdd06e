// TfrmComDj: the document window, a thin view over DocumentModel. It builds the tool bar, the
// title, header and barcode panels and the line grid, shows the model's actionState() after each
// change, turns keys and clicks into model calls, hosts the goods drop-down and the pickers, and
// commits the grid's editor before a save. A concrete document names its settings in Setup() and
// adds its header controls in its constructor.
#pragma once

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "client/business/documents/DocumentModel.h"
#include "client/ui/FrmRoot.h"

class QAction;
class QComboBox;
class QListWidget;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace qz::client {

class DBGrid;
class DocumentHooks;

// What a concrete document gives the engine when it is shown.
struct DocumentSetup {
    DocumentConfig config;
    DocumentTraits traits;
    QString headerDataSet;  // "Cgshzb": the data module's header dataset, shared with the list
    QString lineDataSet;    // "Cgsh"
    DocumentHooks* hooks = nullptr;
};

class TfrmComDj : public TFrmRoot {
    Q_OBJECT
public:
    explicit TfrmComDj(QWidget* parent = nullptr);
    ~TfrmComDj() override;

    // Tool bar.
    QFrame* ControlBar1;
    QFrame* ToolBar1;
    QToolButton *btnPrior, *btnNext, *btnNew, *btnSave, *btnCancel, *btnDel, *btnAudit, *btnUnAudit, *btnFormat,
        *btnPrint, *btnRefer, *btnPreview;
    QFrame* ToolBar2;  // the hidden navigator
    // Panels.
    QFrame *Panel1, *pTitle, *Panel3, *PanelBottom;
    QLabel *Label1, *lblBillDate, *lblInvoNo, *pStatus, *Label3, *Label7;
    QLineEdit *BillDate, *DBEditBillNo, *editBarcode, *editNum;
    QGridLayout* HeaderLayout;  // Panel3's grid of header controls
    DBGrid* DBGrid1;
    QComboBox* wwDBLKProductCode;
    // Menus.
    QMenu *PopupMenu1, *PopupOpt;
    QAction *pmnInsert, *pmnInsert1, *pmnDelete, *pmnSave, *pmnLoad;
    QAction *Menu_CopyBill, *Menu_ExportExcel, *Menu_cds, *Menu_Ref;
    // Actions.
    QAction *aPrior, *aNext, *aSave, *aCancel, *aPreview, *aPrint, *aExit, *aNew, *aDel, *aAudit, *aUnAudit, *aModify,
        *aInsert, *aDelete, *aRefer, *aFirst, *aLast, *aCalendar, *aCalculator, *aHelp, *aFormat;

    // Set by the opener before showing: 'A', 'I', 'M' or 'V'; 'A' and 'I' become 'M' after the
    // first save.
    QString FOpenMode = QStringLiteral("M");
    bool FLinkOpened = false;
    int FVisibleColumnCount = 0;

    DocumentModel* model() const { return model_.get(); }

    // A header control showing a field: its label goes into the required-field message and the
    // Excel output; the model focuses it by field name.
    void RegisterHeaderControl(QWidget* control, const QString& field, const QString& label);
    // A labelled edit bound to a header field, placed in Panel3's grid at (row, column pair).
    QLineEdit* AddHeaderEdit(const char* name, const QString& label, const QString& field, int row, int column);
    // The registered header controls with the field each shows, in the order they were registered.
    const std::vector<std::pair<QPointer<QWidget>, QString>>& HeaderControls() const { return headerControls_; }

    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose(CloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FormKeyPress(QChar& key) override;

    // The actions, as the window runs them (tests call them too).
    virtual void aReferExecute();
    virtual void aSaveExecute();
    void RefreshActions();

protected:
    // The document's settings, asked once when the window is first shown.
    virtual DocumentSetup Setup() = 0;
    // After the model exists and before it opens: documents bind their header controls here.
    virtual void BindHeaderControls(ClientDataSet& header) { (void)header; }
    // Called by the grid for the goods code column: the picker (searching the cell's text, or the
    // text given), then the drop-down (starting from the text typed). True when a goods was picked.
    bool OpenGoodsPicker(const QString& search = QString());
    void ShowGoodsCombo(const QString& typed = QString());
    // What the code column's button does, F4 in the grid: the goods drop-down, or a document's own.
    virtual void CodeColumnButtonClick() { ShowGoodsCombo(); }
    // Opens the picker of the form key for a header field pair (ID field, name field).
    bool PickHeader(const QString& formKey, const QString& kind, const QString& idField, const QString& nameField);
    // The grid takes the focus on the current line's cell of the field (on its current cell when
    // it has no such column); nothing while there is no line.
    void focusLine(const QString& field);

private:
    QAction* makeAction(const char* name, const QString& caption, const QKeySequence& key);
    QToolButton* makeButton(const char* name, QAction* action, const QIcon& icon);
    void addSeparator(const char* name);
    void buildMenus();
    void connectActions();
    bool commitEditors();  // false: a typed text is no value of its field (the user was told)
    void enterInGrid();
    void loadTableColumns();
    void acceptGoodsCombo();
    void filterGoodsCombo(const QString& text);
    void hideGoodsCombo();
    bool goodsComboHasFocus() const;
    void moveGoodsHighlight(int key);
    void selectQuantityCell();
    void dropCellEditor();
    bool onGoodsCodeCell() const;
    // Where work starts: the first header control of an editable document, else the grid.
    void FocusWhereWorkStarts();
    void run(const std::function<void()>& step);

    std::unique_ptr<DocumentServices> services_;
    std::unique_ptr<DocumentPrompts> prompts_;
    std::unique_ptr<DocumentModel> model_;
    std::vector<std::pair<QPointer<QWidget>, QString>> headerControls_;
    QListWidget* goodsList_ = nullptr;  // the goods the drop-down offers, under its edit
    bool setUp_ = false;
    DocumentHooks* hooks_ = nullptr;
};

// The document window under its usual name.
using TfrmBill = TfrmComDj;

// The file dialog of "导入cds文件": (owner, proposed file, filter) -> the chosen file, empty when
// cancelled. Tests replace it; answers the previous one (an empty one restores the dialog).
using CdsFileDialog = std::function<QString(QWidget* owner, const QString& proposed, const QString& filter)>;
CdsFileDialog SetCdsFileDialog(CdsFileDialog dialog);

}  // namespace qz::client
