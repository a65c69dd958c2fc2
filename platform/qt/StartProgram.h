#pragma once
// Starts a program detached from this one with exactly one argument. No
// shell sees the argument and nothing splits it, so whatever a file name
// holds (blanks, quotes, ';', "$(...)") reaches the program as one word.
#include <string>

namespace velanu {

// False when the program could not be started (no such program, not
// executable). Program is a path, or a name looked up on PATH.
bool StartProgram(const std::string& program, const std::string& argument);

} // namespace velanu
