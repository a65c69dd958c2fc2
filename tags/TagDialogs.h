#pragma once
// The dialogs the tag generator runs. Each call is one modal run: true (or a
// text) on OK, false (or none) on Cancel, and the fields are written only on
// OK. The Qt forms implement this in QtTagDialogs; tests answer it directly.
#include "tags/ImageTag.h"
#include "tags/Url.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velanu {

class TTagDialogs {
public:
    virtual ~TTagDialogs() = default;
    virtual bool ShowURLForm(TURLFields& fields) = 0;
    virtual bool ShowImageForm(TImageFields& fields) = 0;
    // The finished <INPUT> and <HR> tags.
    virtual std::optional<std::string> ShowInputForm(uint8_t caseStyle) = 0;
    virtual std::optional<std::string> ShowHRForm(uint8_t caseStyle) = 0;
};

} // namespace velanu
