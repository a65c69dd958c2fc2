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

// A mistake in what the user typed (a bad escape in a find text): shown to
// the user as it stands.
class EUserError : public EViewError {
public:
    using EViewError::EViewError;
};

} // namespace velanu
