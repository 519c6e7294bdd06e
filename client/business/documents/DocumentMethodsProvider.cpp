#include "client/business/documents/DocumentMethodsProvider.h"

#include <utility>

namespace qz::client {

namespace {
DocumentMethodsProvider& provider() {
    static DocumentMethodsProvider p;
    return p;
}
}  // namespace

DocumentMethodsProvider SetDocumentMethodsProvider(DocumentMethodsProvider next) {
    return std::exchange(provider(), std::move(next));
}

DocumentMethods* CurrentDocumentMethods() { return provider() ? provider()() : nullptr; }

}  // namespace qz::client
