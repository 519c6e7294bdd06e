// DBBoolRadioGroup: a two-item radio group bound to a Boolean field ("类别" of accounts, income
// and expense classes, stock-change types): item 0 stands for True, item 1 for False. It shows
// the current row's value and follows the cursor; a click puts the dataset into edit state and
// writes the choice into the field.
#pragma once

#include <QGroupBox>
#include <QPointer>
#include <QString>

class QRadioButton;

namespace qz::client {

class ClientDataSet;
class Field;

class DBBoolRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    DBBoolRadioGroup(const QString& title, const QString& trueItem, const QString& falseItem,
                     QWidget* parent = nullptr);

    void bind(ClientDataSet* dataSet, const QString& fieldName);
    // 0 for True, 1 for False, -1 while nothing is shown.
    int itemIndex() const;
    // Chooses an item as a click does (writes the field).
    void setItemIndex(int index);
    QRadioButton* item(int index) const { return index == 0 ? trueItem_ : falseItem_; }

    // Shows the field's value again.
    void refresh();

signals:
    void changed(int index);  // the shown choice changed

private:
    void choose(int index);
    QRadioButton* trueItem_;
    QRadioButton* falseItem_;
    QPointer<ClientDataSet> dataSet_;
    QString fieldName_;
    bool refreshing_ = false;
};

}  // namespace qz::client
