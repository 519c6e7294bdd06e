// The money a return moves, as the cash book reads it: a refund in cash (return type THLX 1,
// 供应商退现款 or 退现款给客户) moves the return's amount through its account; a refund into the
// prepayment (THLX 2) moves none. Derived from the stored return while it is saved, whatever a
// client sends in the cash column (no return window shows it).
#pragma once

#include <cstdint>

#include "server/documents/DocumentTypes.h"

namespace qz::server::documents {

class DocumentStore;

// Sets the cash column of a return (XFJE of a purchase return, XSJE of a sales return) from its
// type and amount; nothing for other documents.
void setReturnCashPart(DocumentStore& store, const DocumentType& type, std::int64_t id);

}  // namespace qz::server::documents
