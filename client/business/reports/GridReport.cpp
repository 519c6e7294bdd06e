#include "client/business/reports/GridReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

#include "client/business/reports/ReportFilter.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/ProcAllButtonClickUnit.h"
#include "client/ui/ShowMDIWindowObj.h"
#include "client/core/Global.h"

namespace qz::client {

const ReportDef* FindReportDef(const QString& formKey) {
    for (const ReportDef& d : ReportDefs())
        if (formKey == QLatin1String(d.formKey)) return &d;
    return nullptr;
}

TFrmGridReport::TFrmGridReport(const ReportDef& def, QWidget* parent) : TFrmRptModal(parent), def_(def) {
    setObjectName(QString::fromLatin1(def.formKey).mid(1));
    setWindowTitle(QString::fromUtf16(def.caption));
    for (const ReportFilterDef& f : def.filters) {
        const QString name = QString::fromLatin1(f.name);
        const QString caption = QString::fromUtf16(f.caption);
        switch (f.kind) {
            case ReportFilterKind::Combo: {
                const QString items = QString::fromUtf16(f.items);
                AddFilterCombo(name, caption, items.isEmpty() ? QStringList() : items.split(u'|'), QString::fromUtf16(f.text));
                break;
            }
            case ReportFilterKind::ButtonEdit:
                AddButtonEdit(name, caption,
                              name == QLatin1String("RzButtonEdit_Dept") ? QStringLiteral("全部") : QString());
                break;
            case ReportFilterKind::Check: AddCheckBox(name, caption); break;
        }
    }
    ArrangeColumns();
}

void TFrmGridReport::ArrangeColumns(const QStringList& firstFields) {
    DBGrid1->clearColumns();
    FNoFooterFields.clear();
    std::vector<const ReportColumnDef*> order;
    for (const QString& f : firstFields)
        for (const ReportColumnDef& c : def_.columns)
            if (f.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0) order.push_back(&c);
    for (const ReportColumnDef& c : def_.columns)
        if (std::find(order.begin(), order.end(), &c) == order.end()) order.push_back(&c);
    for (const ReportColumnDef* c : order) {
        DBGridColumn& col = AddColumn(QString::fromLatin1(c->field), QString::fromUtf16(c->title), c->width, c->flags & kColNoFooter);
        if (c->flags & kColHidden) col.setVisible(false);
    }
    for (const ReportColumnDef* c : order)
        if (c->flags & kColSum) SumColumn(QString::fromLatin1(c->field));
    if (Created()) SetupColumnFooters();
}

void TFrmGridReport::FormCreate() {
    TFrmRptModal::FormCreate();
    if (def_.created) def_.created(*this);
}

void TFrmGridReport::btnFindClick() {
    if (!def_.sql) return OpenDataSet(), void();
    const QString sql = def_.sql(*this);
    if (sql.isEmpty()) return;
    FReportSQL = sql;
    if (OpenDataSet() && def_.afterRun) def_.afterRun(*this);
}

void TFrmGridReport::DBGrid1DblClick() {
    if (def_.dblClick) {
        if (cdsQry->active() && !cdsQry->isEmpty()) def_.dblClick(*this);
        return;
    }
    TFrmRptModal::DBGrid1DblClick();
}

void TFrmGridReport::ChangeCaption(const QString& caption) {
    TShowMDIWindowObj* windows = Global ? Global->MDIWindows() : nullptr;
    if (windows) windows->UpdateWindowTab(this, -1, windowTitle());
    setWindowTitle(caption);
    if (windows) windows->UpdateWindowTab(this, 1, caption);
}

void TFrmGridReport::SetBillType(const QString& value) {
    if (def_.variant) {
        def_.variant(*this, value);
        cdsQry->close();
    }
    TFrmRptModal::SetBillType(value);
}

void TFrmGridReport::GetCellParams(int row, const DBGridColumn& column, QColor& font, QColor& background) {
    TFrmRptModal::GetCellParams(row, column, font, background);
    if (def_.cellParams) def_.cellParams(*this, row, column, font, background);
}

QWidget* TFrmGridReport::Control(const QString& name) const { return Panel1->findChild<QWidget*>(name); }

QString TFrmGridReport::FilterText(const QString& name) const {
    QWidget* w = Control(name);
    const QString text = ControlText(w).trimmed();
    return IsNoFilterText(text) ? QString() : text;
}

bool TFrmGridReport::Checked(const QString& name) const {
    auto* box = qobject_cast<QCheckBox*>(Control(name));
    return box && box->isChecked();
}

QString TFrmGridReport::DeptCondition() const {
    return TProcAllButtonObj::DeptCondition(Control(QStringLiteral("RzButtonEdit_Dept")));
}

QString TFrmGridReport::RowValue(const QString& field) const {
    if (!cdsQry->active() || cdsQry->isEmpty()) return {};
    Field* f = cdsQry->findField(field);
    return f ? f->asString() : QString();
}

}  // namespace qz::client
