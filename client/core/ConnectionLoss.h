// What the client does when its connection to the server breaks while it runs. Once armed (after
// the login), the first lost connection withholds every later message box (the errors that follow
// from the same loss: a failed refresh, a failed save, a grid that cannot fetch), and once the
// failing call has unwound to the event loop shows one message that says what happened and what
// to do, then ends the program through `endProgram`.
#pragma once

#include <QString>

#include <functional>

namespace qz::client {

// The one message of a lost connection, with the server's reason when it closed the connection
// and said why (idle too long, say).
QString ConnectionLostMessage(const QString& serverReason = {});

// Watches every connection of the process from now on: a broken connection, or one that the server
// closed saying why. endProgram ends the event loops (the
// program's: QCoreApplication::exit).
void ArmConnectionLoss(std::function<void()> endProgram);
// Stops watching and shows messages again (tests; the program's end).
void DisarmConnectionLoss();
// Whether a connection was lost since arming.
bool ConnectionWasLost();

}  // namespace qz::client
