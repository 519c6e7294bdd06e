/*
 * Holds the single process-wide set of print hooks, created on first use.
 */
#include "client/business/documents/DocumentPrintHooks.h"

namespace qz::client {

DocumentPrintHooks& documentPrintHooks() {
    static DocumentPrintHooks hooks;
    return hooks;
}

}  // namespace qz::client
