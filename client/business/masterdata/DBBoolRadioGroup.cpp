/*
 * Binds two radio buttons to a Boolean field. refresh reads the field into the buttons whenever
 * the row, the state or that field changes. choose writes a click back, entering edit only when
 * needed. The refreshing_ flag makes choose return while refresh is setting the buttons. changed
 * fires when the shown index moves or a click lands.
 */
#include "client/business/masterdata/DBBoolRadioGroup.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>

#include "client/dataset/ClientDataSet.h"

namespace qz::client {

DBBoolRadioGroup::DBBoolRadioGroup(const QString& title, const QString& trueItem, const QString& falseItem,
                                   QWidget* parent)
    : QGroupBox(title, parent), trueItem_(new QRadioButton(trueItem, this)), falseItem_(new QRadioButton(falseItem, this)) {
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(trueItem_);
    layout->addWidget(falseItem_);
    layout->addStretch();
    auto* group = new QButtonGroup(this);
    // The button IDs double as item indexes: 0 is True and 1 is False.
    group->addButton(trueItem_, 0);
    group->addButton(falseItem_, 1);
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { choose(id); });
}

void DBBoolRadioGroup::bind(ClientDataSet* dataSet, const QString& fieldName) {
    dataSet_ = dataSet;
    fieldName_ = fieldName;
    connect(dataSet, &ClientDataSet::currentChanged, this, [this] { refresh(); });
    connect(dataSet, &ClientDataSet::stateChanged, this, [this] { refresh(); });
    // A null field pointer, or this field matched by case-insensitive name, triggers a refresh.
    connect(dataSet, &ClientDataSet::fieldChanged, this, [this](Field* f) {
        if (!f || f->fieldName().compare(fieldName_, Qt::CaseInsensitive) == 0) refresh();
    });
    refresh();
}

int DBBoolRadioGroup::itemIndex() const {
    if (trueItem_->isChecked()) return 0;
    if (falseItem_->isChecked()) return 1;
    return -1;
}

void DBBoolRadioGroup::setItemIndex(int index) {
    // Any index other than 0 selects False, so -1 or 5 both write False.
    item(index == 0 ? 0 : 1)->setChecked(true);
    choose(index == 0 ? 0 : 1);
}

void DBBoolRadioGroup::refresh() {
    const int before = itemIndex();
    Field* field = dataSet_ && dataSet_->active() ? dataSet_->findField(fieldName_) : nullptr;
    // A missing field or an inactive dataset gives -1; otherwise the index is 0 for true and 1 for
    // false.
    const int index = field ? (field->asBoolean() ? 0 : 1) : -1;
    refreshing_ = true;
    if (index < 0) {
        trueItem_->setAutoExclusive(false);
        falseItem_->setAutoExclusive(false);
        trueItem_->setChecked(false);
        falseItem_->setChecked(false);
        trueItem_->setAutoExclusive(true);
        falseItem_->setAutoExclusive(true);
    } else {
        item(index)->setChecked(true);
    }
    refreshing_ = false;
    // Compared with the index before the refresh, so moving between rows with equal values emits
    // nothing.
    if (index != before) emit changed(index);
}

void DBBoolRadioGroup::choose(int index) {
    if (refreshing_ || !dataSet_ || !dataSet_->active()) return;
    Field* field = dataSet_->findField(fieldName_);
    if (!field) return;
    const bool value = index == 0;
    // When the non-null value already equals the click, nothing is edited, but changed is still
    // emitted.
    if (!field->isNull() && field->asBoolean() == value) {
        emit changed(index);
        return;
    }
    const DataSetState s = dataSet_->state();
    // Edit is entered only from states other than Insert and Edit.
    if (s != DataSetState::Insert && s != DataSetState::Edit) dataSet_->edit();
    dataSet_->findField(fieldName_)->setAsBoolean(value);
    emit changed(index);
}

}  // namespace qz::client
