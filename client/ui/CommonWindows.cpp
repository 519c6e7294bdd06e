/*
 * Gives shared window helpers, each standing alone. It sets default date periods on pickers,
 * inserts goods attribute columns behind an anchor column of a grid, puts frames and the short
 * date format on editor controls, and sets report labels. It also creates windows by registry key,
 * modally for dialogs, and routes payroll captions to their single-table forms or, for any other
 * caption, to the personnel window in the main MDI area.
 */
#include "client/ui/CommonWindows.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include "client/core/Common.h"
#include "client/core/DatePresets.h"
#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DisplayText.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/FrmRoot.h"
#include "client/ui/ShowMDIWindowObj.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/WaitCursor.h"

Q_LOGGING_CATEGORY(lcCommonWindows, "qz.client.common")

namespace qz::client {

namespace {

void frame(QWidget* w, const QString& selector) {
    // The colour is written as six zero-padded hex digits, e.g. 0xA0A0A0 gives "#a0a0a0". The
    // style sheet replaces any the widget had.
    w->setStyleSheet(QStringLiteral("%1 { border: 1px solid #%2; }").arg(selector).arg(kEditFrameColor, 6, 16, QLatin1Char('0')));
}

}  // namespace

int LoadDefaultPeriod(QDateTimeEdit* from, QDateTimeEdit* to) {
    // A null picker passes an invalid date to the date overload and is not written back.
    QDate a = from ? from->date() : QDate(), b = to ? to->date() : QDate();
    const int itemIndex = LoadDefaultPeriod(a, b);
    if (from) from->setDate(a);
    if (to) to->setDate(b);
    return itemIndex;
}

// --- Grids ---

void InsertAttributeColumns(DBGrid& grid, const AttributeList& attributes) {
    static const QStringList kAnchors{QStringLiteral("GG"), QStringLiteral("AGG"), QStringLiteral("CMC1"), QStringLiteral("MC")};
    int anchor = -1;
    // A later match overwrites an earlier one, so the last visible anchor column wins.
    for (int i = 0; i < grid.columnCount(); ++i)
        if (grid.column(i).visible() && kAnchors.contains(grid.column(i).fieldName().toUpper())) anchor = i;
    if (anchor < 0) return;
    int position = anchor + 1;
    for (const auto& [key, attr] : attributes) {
        const QString& field = attr.FieldName;
        // The width goes by the field's last character: "SX2" gives 80 and "SX5" gives 40. An
        // empty name yields QChar() (zero), which is also at most '3' and gives 80.
        const QChar last = field.isEmpty() ? QChar() : field.back();
        DBGridColumn& c = grid.insertColumn(position++, field, attr.Caption, last <= u'3' ? 80 : 40);
        // This is a case-insensitive search for the field name within the list text.
        if (!field.isEmpty() && QStringLiteral("SX4,SX5,SX6").contains(field, Qt::CaseInsensitive))
            c.setDisplayFormat(QStringLiteral("0.00"));
    }
}

void InsertAttributeColumns(QWidget* form, const AttributeList& attributes) {
    if (!form) return;
    // Only the first DBGrid found among the form's descendants is used.
    if (auto* grid = form->findChild<DBGrid*>()) InsertAttributeColumns(*grid, attributes);
}

// --- Editor forms ---

void SetupEditControls(QWidget* form) {
    if (!form) return;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            combo->setFrame(true);
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {  // spin and date edits
            spin->setFrame(true);
            if (auto* date = qobject_cast<QDateEdit*>(w)) date->setDisplayFormat(kShortDateFormat);
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            check->setAttribute(Qt::WA_Hover, true);
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // The line edits inside spin boxes and combo boxes belong to them.
            if (qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) || qobject_cast<QComboBox*>(edit->parentWidget()))
                continue;
            edit->setFrame(true);
            frame(edit, QStringLiteral("QLineEdit"));
        } else if (qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) {
            // QTextEdit and QPlainTextEdit both derive from QFrame through QAbstractScrollArea, so
            // this cast holds. The class name as selector keeps the rule off child widgets.
            auto* f = static_cast<QFrame*>(w);
            f->setFrameShape(QFrame::StyledPanel);
            frame(f, QString::fromLatin1(w->metaObject()->className()));
        }
    }
}

// --- Reports ---

bool SetReportLabel(QObject* form, const QString& labelName, const QString& text) {
    auto* label = qobject_cast<QLabel*>(FindComponentByName(form, labelName));
    if (!label) return false;
    label->setText(text);
    return true;
}

// --- Windows by key ---

bool ShowModalWindowByKey(const QString& formKey, const QString& parameter,
                          const std::function<void(QWidget&)>& afterClose) {
    // The registry is checked before the wait cursor goes up, so an unknown key logs and returns
    // false at once.
    if (!WindowRegistry::global().contains(formKey)) {
        qCInfo(lcCommonWindows) << "no window is registered under" << formKey;
        return false;
    }
    QPointer<QWidget> window;
    {
        // The inner block ends the WaitCursor before the modal loop, so the user doesn't work
        // under the hourglass.
        WaitCursor wait;
        window = WindowRegistry::global().create(formKey);
        if (!window) return false;
        window->setObjectName(TShowMDIWindowObj::FormName(formKey));
        if (!parameter.isEmpty()) window->setProperty("Hint", parameter);
        if (auto* form = qobject_cast<TFrmRoot*>(window.data())) form->RunCreate();
    }
    // The QPointer turns null if the window deleted itself while being created, which still counts
    // as success.
    if (!window) return true;
    if (auto* dialog = qobject_cast<QDialog*>(window.data())) {
        ExecModal(*dialog);
        // The window is checked again because it may have deleted itself while modal.
        if (window && afterClose) afterClose(*window);
        delete window.data();
    } else {
        // A non-dialog returns at once and frees itself on close, and afterClose is never run for
        // it.
        qCWarning(lcCommonWindows) << formKey << "is not a dialog; shown without waiting";
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
    }
    return true;
}

bool RunSingleTableForm(QWidget* form, ClientDataSet* dataSet, const QString& caption, const QString& tableName,
                        const QString& sqlText, const QString& spare, const QString& dateField) {
    // TSingleTableSetup is no QObject, so reaching it from the widget takes a dynamic_cast, not
    // qobject_cast.
    auto* setup = dynamic_cast<TSingleTableSetup*>(form);
    if (!setup) {
        qCWarning(lcCommonWindows) << "the window" << (form ? form->objectName() : QString()) << "takes no single-table set-up";
        return false;
    }
    WaitCursor wait;
    setup->ShowFrm_Rs_SingleForm_1(dataSet, caption, tableName, sqlText, spare, dateField);
    return true;
}

const std::vector<PayrollTypeRoute>& PayrollTypeRoutes() {
    // Only the piece-work process route has SQL (a join for the trade name); the others pass an
    // empty text.
    static const std::vector<PayrollTypeRoute> routes{
        {u"计件工种", "TGz_GZongFrm", "Gz_GZong", "Gz_GZong", ""},
        {u"计时工种", "TGz_GongZFrm", "Gz_GongZ", "Gz_GongZ", ""},
        {u"计件工序", "TGz_GXuFrm", "Gz_GXu", "Gz_GXu",
         "select A.*,B.F_Name as GzName from Gz_GXu A,Gz_GZong B where A.F_GzID=B.ID "},
    };
    return routes;
}

std::function<QMdiArea*()>& MainMdiArea() {
    // The default looks up the main form and its MDI area on each call, and callers can replace it
    // through the returned reference.
    static std::function<QMdiArea*()> area = []() -> QMdiArea* {
        QWidget* main = FindMainForm();
        return main ? main->findChild<QMdiArea*>() : nullptr;
    };
    return area;
}

bool ShowPayrollTypeForm(const QString& caption, QObject* /*sender*/) {
    for (const PayrollTypeRoute& r : PayrollTypeRoutes()) {
        // The caption must match a route exactly.
        if (caption != QString::fromUtf16(r.caption)) continue;
        const QString key = QString::fromLatin1(r.formKey);
        QWidget* form = WindowRegistry::global().create(key);
        if (!form) {
            qCInfo(lcCommonWindows) << "no window is registered under" << key;
            return false;
        }
        form->setObjectName(TShowMDIWindowObj::FormName(key));
        if (auto* root = qobject_cast<TFrmRoot*>(form)) root->RunCreate();
        // With no Data module, the form gets a null dataset.
        ClientDataSet* ds = Data ? Data->findDataSet(QString::fromLatin1(r.dataSet)) : nullptr;
        if (!RunSingleTableForm(form, ds, caption, QString::fromLatin1(r.tableName), QString::fromUtf8(r.sqlText))) {
            // The form was created here, so it is deleted here when it takes no set-up.
            delete form;
            return false;
        }
        return true;
    }
    // Any caption not in the routes opens the personnel window, with the caption passed to
    // ShowForm.
    TShowMDIWindowObj* windows = Global ? Global->MDIWindows() : nullptr;
    // The function is checked to be set before it is called.
    QMdiArea* area = MainMdiArea() ? MainMdiArea()() : nullptr;
    if (!windows || !area) {
        qCWarning(lcCommonWindows) << "no window manager or main window for" << caption;
        return false;
    }
    return windows->ShowForm(QString::fromLatin1(kPersonnelFormKey), area, caption) != nullptr;
}

}  // namespace qz::client
