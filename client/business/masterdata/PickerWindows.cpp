/*
 * Lists each picker window with its form key, a factory and the request kinds it answers, and
 * registers every entry with WindowRegistry when this translation unit is initialised.
 * PickerWindows exposes the same table so callers can find a window by kind.
 */
#include "client/business/masterdata/PickerWindows.h"

#include "client/business/masterdata/Cust.h"
#include "client/business/masterdata/Eemployee.h"
#include "client/business/masterdata/GysHelp.h"
#include "client/business/masterdata/KhHelp.h"
#include "client/business/masterdata/SelectItem.h"
#include "client/business/masterdata/SrzclbHelp.h"
#include "client/business/masterdata/VendCust.h"
#include "client/ui/FilterDlg_New.h"
#include "client/ui/MultiSelectUnit.h"
#include "client/ui/SearchItemTypeUnit.h"
#include "client/ui/SearchModalUnit.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

// One factory per window type, so the table holds plain function pointers.
template <class Window>
QWidget* make() {
    return new Window;
}

// clang-format off
constexpr PickerWindow kPickers[] = {
    // form key             window                      the kinds of request it answers
    {"TfrmSelectItem",      make<TfrmSelectItem>,       "ITEM,MATERIAL,PRODUCT"},
    {"TfrmVendCust",        make<TfrmVendCust>,         "GYS"},
    {"TfrmCust",            make<TfrmCust>,             "CUST"},
    {"TfrmGysHelp",         make<TfrmGysHelp>,          "GYS"},
    {"TfrmKhHelp",          make<TfrmKhHelp>,           "CUST"},
    {"TfrmEemployee",       make<TfrmEemployee>,        ""},
    {"TMultiSelectFrm",     make<TMultiSelectFrm>,      "STOCK,CUST,GYS,VIP,ITEM,GROUP,SX1,SX2,SX3"},
    {"TSearchModalFrm",     make<TSearchModalFrm>,      "itemtype,dq,Depart"},
    {"TSearchItemTypeFrm",  make<TSearchItemTypeFrm>,   "itemtype,dq,Depart"},
    {"TdlgFilter_New",      make<TItemFilterPicker>,    ""},
    {"TfrmSrzclbHelp",      make<TfrmSrzclbHelp>,       "INCOME,EXPENSE"},
};
// clang-format on

const bool registered = [] {
    // Runs during static initialisation; `registered` exists only to make the lambda run once.
    for (const PickerWindow& p : kPickers) WindowRegistry::add(QString::fromLatin1(p.formKey), p.create);
    return true;
}();

}  // namespace

// A view of the static array, valid for the whole run.
std::span<const PickerWindow> PickerWindows() { return kPickers; }

}  // namespace qz::client
