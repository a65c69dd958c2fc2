#pragma once
// The generator's dialogs as Qt forms: each run creates its form, shows it
// modally over the parent, reads it after OK and frees it.
#include "tags/TagDialogs.h"

#include <QPointer>
#include <QWidget>

namespace velanu {

class TQtTagDialogs : public TTagDialogs {
public:
    explicit TQtTagDialogs(QWidget* parent = nullptr) : parent_(parent) {}

    bool ShowURLForm(TURLFields& fields) override;
    bool ShowImageForm(TImageFields& fields) override;
    std::optional<std::string> ShowInputForm(uint8_t caseStyle) override;
    std::optional<std::string> ShowHRForm(uint8_t caseStyle) override;

private:
    QPointer<QWidget> parent_;
};

} // namespace velanu
