// What the universal filter's dialog does, without its widgets: the field, operator and value
// editors, the condition list and its editing, the value list of a field (capped in time), and
// the answer on OK.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "client/ui/GridFieldChoices.h"

namespace qz::client {

class ClientDataSet;
class Field;

class KingFilterModel {
public:
    // The dataset's stored lines fill the list; the first field is chosen.
    KingFilterModel(ClientDataSet& dataSet, std::vector<FieldChoice> fields);

    ClientDataSet& dataSet() const { return dataSet_; }
    const std::vector<FieldChoice>& fields() const { return fields_; }
    Field* chosenField() const;

    // The editors of the line being defined.
    int link = 0;  // 0 并且, 1 或者
    QString value;
    int fieldIndex() const { return fieldIndex_; }
    // Refills the operators (the field kind's, first chosen) and the value list.
    void chooseField(int index);
    const std::vector<int>& operators() const { return operators_; }  // codes
    bool operatorsEnabled() const { return !operators_.empty(); }
    int operatorCode() const { return operatorCode_; }  // -1 when none
    void chooseOperator(int code);
    // The field's distinct non-empty texts, in row order ("True" and "False" first for a boolean),
    // read over every row (the record filter suspended) until the time budget is spent or the
    // list is full (a drop-down of more entries would itself stall the dialog).
    const QStringList& values() const { return values_; }
    int valueListBudgetMs = 500;
    int valueListLimit = 1000;

    // The condition list.
    const QStringList& lines() const { return lines_; }
    int selected() const { return selected_; }
    void select(int row);
    QString lineText(int row) const;  // "并且 名称 包含 钢 ;"
    // 添加条件: false (after the refusal message) when the value does not fit the field.
    bool addLine();
    void deleteLine();      // 删除条件: the selected one, then the last is selected
    void clearLines();      // 清除条件
    bool replaceLine();     // 替换条件: the selected line goes, the defined one is added at the end
    void loadLine(int row); // double click: the line back into the editors
    // 确    定: with an empty list, asks whether to add the line being defined. False when that
    // line is refused (the dialog stays open).
    bool confirm();

    static QString linkCaption(int link);  // "并且", "或者"

private:
    QString definedLine(QString* refusal) const;
    void collectValues();

    ClientDataSet& dataSet_;
    std::vector<FieldChoice> fields_;
    int fieldIndex_ = -1;
    std::vector<int> operators_;
    int operatorCode_ = -1;
    QStringList values_;
    QStringList lines_;
    int selected_ = -1;
};

}  // namespace qz::client
