// A receipt or delivery that payments settle keeps its party and its payment type (the credit
// flag CGLX/XSLX): moving it to another party or to cash would leave the payment settling a
// document that is not the party's open credit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/Value.h"
#include "server/documents/DocumentTypes.h"

namespace qz::server::documents {

class DocumentStore;

struct SettledParty {
    Value party;
    Value credit;
};

// Read before the save changes the header; none when no payment settles any of it.
std::optional<SettledParty> settledParty(DocumentStore& store, const DocumentType& type, std::int64_t id);
// After the changes: the refusal, naming a payment that settles it, when party or type moved.
std::optional<std::string> settledPartyRefusal(DocumentStore& store, const DocumentType& type, std::int64_t id,
                                               const std::optional<SettledParty>& before);

}  // namespace qz::server::documents
