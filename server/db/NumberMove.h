// A new document written under a provisional ID takes the month's number at the end of its save:
// the counter row of MaxBillNo is advanced and the header and its lines move to the number's ID
// in one PostgreSQL statement, so that the counter is held from there to the commit only.
#pragma once

#include <cstdint>
#include <string>

namespace qz::db {

struct NumberMove {
    std::string turn;        // what the writers of this process take turns on for the counter (lockKey)
    std::string counterRow;  // MaxBillNo.TableName: the prefix's counter of the month
    std::string head;        // the number before the counter's digits: prefix + YYYYMM
    std::string idHead;      // the ID before the counter's digits: head from its first digit on
    std::string headerTable;
    std::int64_t provisionalId = 0;
    // The lines to move (ZBID = provisionalId); empty: none.
    std::string lineTable;
    bool linesHaveNumber = false;  // the lines carry the number (DJBH)
    // The lines' key column, empty for none: keys "<provisionalId>_1" ... "<provisionalId>_<keys>"
    // become "<ID>_1" ..., unless a line holds one of those or names the ID already.
    std::string lineKey;
    std::size_t keys = 0;
    // The transaction's COMMIT travels with the statement (one round trip, the counter held by the
    // server for the statement and the commit only). The statement then fails unless the header,
    // and the lines where there are any, all moved; a failed one leaves the transaction rolled
    // back, to be done again without this.
    bool withCommit = false;
};

// The number drawn (the counter's value before the advance, four digits up to 9,999 and all its
// digits beyond) and what moved: the header only where no document holds that ID or number, the
// lines only where the header moved and their new keys are free.
struct NumberMoved {
    std::int64_t id = 0;
    std::string number;
    bool headerMoved = false;
    bool linesMoved = false;
};

}  // namespace qz::db
