// The exceptions of the client data layer.
#pragma once

#include <exception>
#include <stdexcept>

namespace qz::client {

// Thrown by a before-event (or a validation handler) to stop the action silently: the dataset
// stays as it was before the action and the exception travels on to the caller, whose own action
// stops too; the handler at the top of a user action swallows it without a message.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// A failure of the data layer, with the message the user is shown. Errors of the server and of the
// connection arrive as this too, their message unchanged.
class DataSetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace qz::client
