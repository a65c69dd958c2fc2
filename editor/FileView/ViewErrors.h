#pragma once
// The view's own exceptions: fixed English messages, without the request
// to save that the text store adds to its inconsistencies.
#include <stdexcept>
#include <string>

namespace velanu {

class EViewError : public std::runtime_error {
public:
    explicit EViewError(const std::string& Msg) : std::runtime_error(Msg) {}
};

// An operation the concrete view has not filled in.
class EViewAbstractError : public EViewError {
public:
    EViewAbstractError() : EViewError("Abstract Error") {}
};

// An inconsistency inside the view (unbound key command, busy mode misuse).
class EViewInternalError : public EViewError {
public:
    using EViewError::EViewError;
};

} // namespace velanu
