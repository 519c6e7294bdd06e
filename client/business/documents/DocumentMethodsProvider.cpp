/*
 * Keeps one installable provider of DocumentMethods. The default provider serves remote methods
 * over Data's connection. It rebuilds its object whenever Data points to a different data module,
 * so that a new module gets methods over its own connection.
 */
#include "client/business/documents/DocumentMethodsProvider.h"

#include <memory>
#include <utility>

#include "client/core/DocumentMethodsRemote.h"
#include "client/core/Dm.h"

namespace qz::client {

namespace {

// The running program's: the server methods over Data's connection (made again when Data is).
DocumentMethods* dataMethods() {
    static TData* owner = nullptr;
    static std::unique_ptr<RemoteDocumentMethods> methods;
    if (!Data) return nullptr;
    // The pointer comparison catches a data module that was replaced since the last call.
    if (owner != Data || !methods) {
        methods = std::make_unique<RemoteDocumentMethods>(Data->cn);
        owner = Data;
    }
    return methods.get();
}

DocumentMethodsProvider& provider() {
    static DocumentMethodsProvider p = dataMethods;
    return p;
}

}  // namespace

DocumentMethodsProvider SetDocumentMethodsProvider(DocumentMethodsProvider next) {
    // An empty provider reinstalls the default. The previous provider is returned, so passing it
    // back later restores it.
    return std::exchange(provider(), next ? std::move(next) : DocumentMethodsProvider(dataMethods));
}

DocumentMethods* CurrentDocumentMethods() { return provider() ? provider()() : nullptr; }

}  // namespace qz::client
