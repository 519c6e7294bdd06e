// TFrmRptModal "报表模板": the base of every grid report. A tabbed MDI child with a tool bar
// (统计, 打印, 操作 with 导出Excel and 保存表格当前列宽, 退出), a parameter panel Panel1 with the
// period pickers, the period combo and the report's filter controls, and the data grid DBGrid1 over
// cdsQry (provider "pQryPub"). The base fills the filter combos, turns the filter controls into
// SQL conditions, runs FReportSQL, formats the grid (footer sums, number formats, saved column
// layout, sorting by several titles, the title filter row, the group panel), opens the document
// of a detail row, opens a second report with the same filters, exports and prints. A report lays
// out its own controls and columns, builds FReportSQL and calls OpenDataSet.
#pragma once

#include <QColor>
#include <QDate>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>

#include "client/ui/FrmAddTab.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;

namespace qz::client {

class ClientDataSet;
class DBGrid;
class DBGridColumn;
class DBGridGroupPanel;
class TPrintDBGridEh;

class TFrmRptModal : public TFrmAddTab {
    Q_OBJECT
public:
    explicit TFrmRptModal(QWidget* parent = nullptr);
    ~TFrmRptModal() override;

    // --- Components ---
    QFrame* Panel1;
    QDateEdit* dtpRqa;
    QDateEdit* dtpRqb;
    QLabel* Label1;
    QLabel* Label2;
    ClientDataSet* cdsQry;
    DBGrid* DBGrid1;
    DBGridGroupPanel* GroupPanel;  // the grid's grouping, over the grid
    QToolBar* ToolBar1;
    QAction* btnFind;
    QAction* btnPrint;
    QToolButton* btnExport;
    QAction* btnExit;
    QAction* btnTemp;
    QComboBox* CombSelectedDate;
    QMenu* PopupOpt;
    QAction* Menu_ExportExcel;
    QAction* Menu_SaveGrid;

    // --- The report's operations ---
    void SetBillType(const QString& value) override;
    // Runs FReportSQL under the wait message and shows every row; false when the server refused
    // it (the message shown, the grid left empty).
    virtual bool OpenDataSet();
    // Number formats by field name after every run.
    virtual void iniColCaption();
    virtual void SetPrintParam() {}
    // 统计: runs the report (subclasses build FReportSQL first).
    virtual void btnFindClick();
    // A double click on a row: the document of a detail row ("明细" in the caption, field LX).
    virtual void DBGrid1DblClick();
    // The colours of a cell; the base shows subtotal rows ("小计") in blue. A font colour equal
    // to the background hides the text.
    virtual void GetCellParams(int row, const DBGridColumn& column, QColor& font, QColor& background);

    // The conditions of the filter controls on Panel1, in their order.
    QString BuildReportFilter() const;
    // The filter followed by the period (withStart) or only its end.
    QString BuildReportWhere(bool withStart) const;

    // Opens (or brings forward) the report of formKey, gives it this window's filter values, then
    // value ("control:text" or "control:IDs|text"), and runs it at once under billType.
    QWidget* OpenSubReport(const QString& formKey, const QString& billType, const QString& value);
    // Copies date pickers, button edits (text and IDs), combos and check boxes of Panel1 to the
    // controls of the same name on the target's Panel1.
    void CopyFilterValues(TFrmRptModal& target) const;
    static void ApplyFilterValue(TFrmRptModal& target, const QString& value);
    // Fills a filter combo's list the first time it drops down (lists of ReportFilter.h).
    void ProcAllDropDown(QComboBox* combo);

    // 导出Excel; answers whether a file was written.
    bool Menu_ExportExcelClick();
    // 保存表格当前列宽: System/GridLayout.ini, section = the window's name.
    void Menu_SaveGridClick();
    void btnPrintClick();
    // The grid printer: before the grid the title (bold 14 pt) and the period (11 pt), after it the
    // user and the print date (11 pt), each printed once.
    void SetupPrinter(TPrintDBGridEh& printer) const;

    void FormCreate() override;
    // The first time: the panel's controls in reading order in the Tab order, before the grid, and
    // the focus on the first of them (on the grid when there is none).
    void FormShow() override;
    void FormClose(CloseAction& action) override;
    // Enter on a row of the grid opens what a double click on it opens.
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

    QString ReportSQL() const { return FReportSQL; }
    bool RunOnSetBillType() const { return FRunOnSetBillType; }
    // The period pickers' dates.
    QDate StartDate() const;
    QDate EndDate() const;

    // --- Building the window (constructors of the reports) ---
    // Filter controls on Panel1 (with their caption label in front).
    QComboBox* AddFilterCombo(const QString& name, const QString& caption, const QStringList& items = {},
                              const QString& text = QStringLiteral("所有"));
    QLineEdit* AddButtonEdit(const QString& name, const QString& caption, const QString& text = {});
    QCheckBox* AddCheckBox(const QString& name, const QString& caption);
    // A grid column; noFooter is the platform's Tag 1 (no automatic footer sum).
    DBGridColumn& AddColumn(const QString& field, const QString& title, int width = 80, bool noFooter = false);
    // A column whose footer sums its field whatever its name.
    void SumColumn(const QString& field);
    // Hides the period pickers (reports that use no period).
    void HidePeriod();

protected:
    QString FReportSQL;
    bool FRunOnSetBillType = false;
    QSet<QString> FNoFooterFields;

    // Footer sums and formats of the columns (creation step): price and amount columns "0.00",
    // amount columns (JE) sum with "#,0.00" unless their Tag is 1, "合计" under the first column.
    void SetupColumnFooters();
    // "合计" under the first column after the columns moved (unless the first has a footer).
    void KeepTotalCaptionFirst();
    // The column order and widths saved by 保存表格当前列宽, over the columns the window built.
    void restoreLayout();

private:
    void buildToolBar();
    void buildPanel();
    void periodChanged(const QString& preset);
    QHBoxLayout* panelRow();
    QString layoutFile() const;

    int filterCount_ = 0;
    bool focusPlaced_ = false;
};

// Opens the document of a report row by its type name and ID: the documents' OpenBillById unless
// replaced (tests record the calls).
using BillOpener = std::function<void(const QVariant& typeName, const QVariant& id)>;
BillOpener& ReportBillOpener();

// The value parts of "control:text" or "control:IDs|text".
struct FilterValue {
    QString control, ids, text;
};
FilterValue ParseFilterValue(const QString& value);

}  // namespace qz::client
