// The fields a dialog offers for a grid: one entry per grid column that shows a field, in column
// order, with the column's title; without a grid, the dataset's visible fields with their labels.
#pragma once

#include <QString>

#include <vector>

namespace qz::client {

class ClientDataSet;
class DBGrid;
class Field;

struct FieldChoice {
    QString title;
    QString fieldName;
};

std::vector<FieldChoice> gridFieldChoices(const DBGrid* grid, const ClientDataSet* dataSet);
// The title under which the choices show the field; its caption when none shows it.
QString fieldTitle(const std::vector<FieldChoice>& choices, const Field& field);

// A scope in which the dataset's controls are disabled.
class ControlsDisabled {
public:
    explicit ControlsDisabled(ClientDataSet& dataSet);
    ~ControlsDisabled();
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    ClientDataSet& dataSet_;
};

}  // namespace qz::client
