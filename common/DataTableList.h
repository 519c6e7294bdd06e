// The account set's data tables by group: "A|HP" (goods, their pictures and categories) and
// "B|CGSHZB" (every business table), in the order in which they are emptied. The production
// tables are left out on request.
#pragma once

#include <string>
#include <vector>

namespace qz {

std::vector<std::string> DataTableList(bool withoutProduction);

}  // namespace qz
