// GetComboValues: fills an empty drop-down list from the dictionary zc_Project, the departments
// or the employees of the user's scope, chosen by the drop-down's name (see ValueListKind). A
// list already filled is left alone, so a window queries once per drop-down.
#pragma once

class QComboBox;

namespace qz::client {

class ClientDataSet;
class TSystemFunctionRight;

// On the given scratch dataset with the given rights object's scope; false when the server
// refused the statement (the list stays empty).
bool GetComboValues(QComboBox& combo, ClientDataSet& tmp, const TSystemFunctionRight& right);
// On Data's Tmp with Global's rights.
bool GetComboValues(QComboBox& combo);

}  // namespace qz::client
