// The statements that write a document's rows into the stock ledger Inv_ItemList, one or two per
// document type, built from its posting rule. Each is Jet SQL with one parameter, the header's ID;
// the rows carry the header's DJBH, by which unposting deletes them.
#pragma once

#include <string>
#include <vector>

#include "server/documents/DocumentTypes.h"

namespace qz::server::documents {

// What the rule leaves to the document itself, read from its header before posting.
struct PostingChoice {
    std::string billType;          // the kind the header names, for a rule without a bill type
    int flag = 0;                  // OtherStockChange: +1 for an inbound change type, else -1
    bool countDifference = false;  // StockCount: a count ("KCPD") posts SL - KCSL
    int assemblySign = 1;          // Assembly: +1 assembly (HPZZ), -1 disassembly (HPCF)
};

// `attributes` are the goods attribute columns the company uses ("SX1", "SX3"), copied from the
// lines. Empty for a type that posts nothing.
std::vector<std::string> postingStatements(const DocumentType& type, const PostingChoice& choice,
                                           const std::vector<std::string>& attributes);

// The delete of a document's ledger rows (one parameter, its DJBH).
std::string unpostingStatement();

}  // namespace qz::server::documents
