// Where the document windows get the server's document methods from. The program installs the
// remote implementation once it is connected; tests install a fake.
#pragma once

#include <functional>

#include "client/core/DocumentMethods.h"

namespace qz::client {

using DocumentMethodsProvider = std::function<DocumentMethods*()>;

// Answers the previous provider.
DocumentMethodsProvider SetDocumentMethodsProvider(DocumentMethodsProvider provider);
// The installed methods; null when no provider is installed or it has none.
DocumentMethods* CurrentDocumentMethods();

}  // namespace qz::client
