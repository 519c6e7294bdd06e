/*
 * Builds the table names in one fixed order, each prefixed by its group letter. The ten production
 * tables sit between the first and last arrays and are skipped when withoutProduction is true,
 * which gives 41 names instead of 51.
 */
#include "common/DataTableList.h"

#include <array>
#include <string_view>

namespace qz {

std::vector<std::string> DataTableList(bool withoutProduction) {
    static constexpr std::array<std::string_view, 25> kBefore = {
        "A|HP",      "A|Hp_Pict", "A|Pub_ItemType", "B|CGDDZB", "B|CGDD",      "B|CGFKZB",    "B|CGFK",
        "B|CGSHZB",  "B|CGSH",    "B|CGTHZB",       "B|CGTH",   "B|CHTJZB",    "B|CHTJ",      "B|CKDBZB",
        "B|CKDB",    "B|CPJCZB",  "B|CPJC",         "B|FYKZZB", "B|FYKZ",      "B|KCPDZB",    "B|KCPD",
        "B|QTSRZB",  "B|QTSR",    "B|QTKCBDZB",     "B|QTKCBD"};
    static constexpr std::array<std::string_view, 10> kProduction = {
        "B|SC_BOMZB", "B|SC_BOM", "B|SC_CGJHZB", "B|SC_CGJH", "B|SC_ProduceOrderZB", "B|SC_ProduceOrder",
        "B|SC_SCJHZB", "B|SC_SCJH", "B|SC_WLXQJHZB", "B|SC_WLXQJH"};
    static constexpr std::array<std::string_view, 16> kAfter = {
        "B|LLZB",   "B|LL",   "B|TLZB",   "B|TL",   "B|XSDDZB",   "B|XSDD",   "B|XSKDZB", "B|XSKD",
        "B|XSSKZB", "B|XSSK", "B|XSTHZB", "B|XSTH", "B|MaxBillNo", "B|AppLog", "B|YHCKQK", "B|Inv_ItemList"};
    std::vector<std::string> out;
    // Copies each name in array order, so the order of the three calls below fixes the order of
    // the result.
    auto add = [&out](const auto& names) {
        for (std::string_view n : names) out.emplace_back(n);
    };
    add(kBefore);
    if (!withoutProduction) add(kProduction);
    add(kAfter);
    return out;
}

}  // namespace qz
