/*
 * Defines the program-wide `Global` pointer, null until set, and TGlobal's defaulted constructor
 * and destructor.
 */
#include "client/core/Global.h"

namespace qz::client {

TGlobal* Global = nullptr;

TGlobal::TGlobal() = default;

TGlobal::~TGlobal() = default;

}  // namespace qz::client
