// The search of the find dialog "万能查找", without its widgets: moves a dataset to the first row
// whose chosen column holds the typed text.
#pragma once

#include <QString>

#include <vector>

#include "client/ui/GridFieldChoices.h"

namespace qz::client {

class ClientDataSet;

class FindModel {
public:
    FindModel(ClientDataSet& dataSet, std::vector<FieldChoice> columns);

    const std::vector<FieldChoice>& columns() const { return columns_; }

    QString text;
    int columnIndex = 0;
    bool fromStart = true;       // "全部数据"; false: "当前行向下"
    bool caseSensitive = false;  // "区分大小写"
    bool wholeValue = false;     // "全字匹配"

    // Searches from the first row (or the row after the current one) and stops at the first
    // match. Without a match the dataset stays where it was and "数据没找到，请重新输入条件!" is
    // shown. An empty text does nothing (false).
    bool find() { return search(fromStart); }
    // "下一个": from the row after the current one.
    bool findNext() { return search(false); }

    // Whether the field's text holds the text under the options.
    static bool matches(const QString& fieldText, const QString& text, bool caseSensitive, bool wholeValue);

private:
    bool search(bool fromFirst);

    ClientDataSet& dataSet_;
    std::vector<FieldChoice> columns_;
};

}  // namespace qz::client
