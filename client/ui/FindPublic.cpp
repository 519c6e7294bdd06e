/*
 * Lays out the find dialog at fixed positions and binds it to a FindModel that the caller owns.
 * The editors start from the model, and takeEditors copies them back before every search run by
 * the two buttons. ShowFind builds the model from the grid's field choices and runs the dialog
 * through the replaceable runner. It then copies the text and column back to the caller, so they
 * carry over to the next call.
 */
#include "client/ui/FindPublic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/Icons.h"

namespace qz::client {

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& caption, int x, int y) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(x, y);
    return l;
}

}  // namespace

TfrmFindPublic::TfrmFindPublic(FindModel& model, QWidget* parent) : TFrmRoot(parent), model_(model) {
    setObjectName(QStringLiteral("frmFindPublic"));
    SetCaption(QStringLiteral("万能查找"));
    SetPosition(FormPosition::ScreenCenter);
    setFixedSize(372, 150);
    setWindowIcon(ui::icon(QStringLiteral("find")));

    label(this, "Label1", QStringLiteral("查找内容："), 12, 16);
    edtName_ = new QLineEdit(model_.text, this);
    edtName_->setObjectName(QStringLiteral("edtName"));
    edtName_->setGeometry(84, 12, 170, 24);

    label(this, "Label2", QStringLiteral("查找字段："), 12, 48);
    edtCaption_ = new QComboBox(this);
    edtCaption_->setObjectName(QStringLiteral("edtCaption"));
    edtCaption_->setGeometry(84, 44, 170, 24);
    // The hidden combo is filled in step with edtCaption_, so one index gives a column's title and
    // its field name; the search itself uses only the model's columnIndex.
    edtField_ = new QComboBox(this);
    edtField_->setObjectName(QStringLiteral("edtField"));
    edtField_->hide();
    for (const auto& c : model_.columns()) {
        edtCaption_->addItem(c.title);
        edtField_->addItem(c.fieldName);
    }

    label(this, "Label3", QStringLiteral("查找方向："), 12, 80);
    edtDirection_ = new QComboBox(this);
    edtDirection_->setObjectName(QStringLiteral("edtDirection"));
    edtDirection_->addItems({QStringLiteral("全部数据"), QStringLiteral("当前行向下")});
    edtDirection_->setCurrentIndex(model_.fromStart ? 0 : 1);
    edtDirection_->setGeometry(84, 76, 170, 24);

    chkUpCase_ = new QCheckBox(QStringLiteral("区分大小写"), this);
    chkUpCase_->setObjectName(QStringLiteral("chkUpCase"));
    chkUpCase_->setGeometry(12, 114, 110, 22);
    checkAll_ = new QCheckBox(QStringLiteral("全字匹配"), this);
    checkAll_->setObjectName(QStringLiteral("checkAll"));
    checkAll_->setGeometry(128, 114, 110, 22);

    auto* btOk = new QPushButton(QStringLiteral("查  找(&F)"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setGeometry(266, 12, 94, 26);
    auto* btReplace = new QPushButton(QStringLiteral("下一个(&D)"), this);
    btReplace->setObjectName(QStringLiteral("btReplace"));
    btReplace->setGeometry(266, 44, 94, 26);
    auto* btCancel = new QPushButton(QStringLiteral("取  消(&F)"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setGeometry(266, 76, 94, 26);
    for (QPushButton* b : {btOk, btReplace, btCancel}) b->setAutoDefault(false);

    connect(btOk, &QPushButton::clicked, this, &TfrmFindPublic::btOkClick);
    connect(btReplace, &QPushButton::clicked, this, &TfrmFindPublic::btReplaceClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmFindPublic::FormShow() {
    TFrmRoot::FormShow();
    // A stored column out of range (-1, or a grid with fewer columns) falls back to the first;
    // with no columns the combo is set to -1.
    const int column = model_.columnIndex >= 0 && model_.columnIndex < edtCaption_->count() ? model_.columnIndex : 0;
    edtCaption_->setCurrentIndex(edtCaption_->count() ? column : -1);
    edtName_->setFocus();
}

void TfrmFindPublic::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    // Enter in the text box searches at once. Setting key to 0 makes the key preview swallow it,
    // so the root form's Enter-to-Tab step never runs.
    if (key == Qt::Key_Return && focusWidget() == edtName_) {
        key = 0;
        btOkClick();
        return;
    }
    TFrmRoot::FormKeyDown(key, shift);
}

void TfrmFindPublic::takeEditors() {
    model_.text = edtName_->text();
    // An empty combo gives -1, which the search rejects.
    model_.columnIndex = edtCaption_->currentIndex();
    model_.fromStart = edtDirection_->currentIndex() == 0;
    model_.caseSensitive = chkUpCase_->isChecked();
    model_.wholeValue = checkAll_->isChecked();
}

void TfrmFindPublic::btOkClick() {
    takeEditors();
    // Empty text returns silently. When nothing matches, the dialog stays open, because the model
    // has already shown its message.
    if (model_.text.isEmpty()) return;
    if (model_.find()) accept();
}

void TfrmFindPublic::btReplaceClick() {
    takeEditors();
    if (!model_.text.isEmpty()) model_.findNext();
}

FindRunner& findRunner() {
    // exec() blocks until the dialog closes; FormClose hides rather than frees it, which the
    // dialog on ShowFind's stack needs.
    static FindRunner run = [](TfrmFindPublic& dialog) { dialog.exec(); };
    return run;
}

void ShowFind(DBGrid* grid, ClientDataSet* dataSet, QString& text, int& columnIndex) {
    // A null dataSet falls back to the grid's; with neither, the caller's text and column stay
    // untouched.
    if (!dataSet) dataSet = grid ? grid->dataSet() : nullptr;
    if (!dataSet) return;
    FindModel model(*dataSet, gridFieldChoices(grid, dataSet));
    model.text = text;
    model.columnIndex = columnIndex;
    TfrmFindPublic dialog(model);
    findRunner()(dialog);
    text = model.text;
    columnIndex = model.columnIndex;
}

}  // namespace qz::client
