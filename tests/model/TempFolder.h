#pragma once
// The model tests' scratch folder: the shared one, named after the model.
#include "tests/support/TestFiles.h"

namespace velanu::test {

class TempFolder : public TempDir {
public:
    TempFolder() : TempDir("model") {}
};

} // namespace velanu::test
