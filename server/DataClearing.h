// Emptying the goods group and the business group of an account set (the "系统初始化" window):
// one write transaction, the goods group first. A table the set does not have is passed over; any
// other failure raises with the table's name, and the caller's transaction takes everything back.
#pragma once

#include <functional>
#include <string>

namespace qz::db {
class Database;
}

namespace qz::server {

struct DataClearing {
    bool goods = false;     // group A: goods, goods pictures, goods categories
    bool business = false;  // group B: every business table
};

// Runs the deletes through execute (the caller's logged statement runner) inside the caller's
// transaction. Clearing the goods alone is refused while a business table still refers to goods.
void ClearDataTables(db::Database& db, const DataClearing& what, const std::function<void(const std::string&)>& execute);

}  // namespace qz::server
