#pragma once
// The Prompter as the user meets it: message dialogs of the four kinds with
// their fixed buttons in the class library's order and captions, an input
// box, the one-line input form (TGetStringForm), file dialogs that take the
// class library's filter strings, and the folder, colour and font choosers.
// Every dialog is modal and parented to the given window (else the active
// one), so a hidden frame never ends the program when a dialog closes.
#include "platform/Prompter.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QDialog;

namespace velanu {

class QtPrompter : public Prompter {
public:
    explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}

    void setParentWidget(QWidget* parent) { parent_ = parent; }

    VELANU_PROMPTS(override)

    // "Description|*.a;*.b|..." as Qt name filters. Patterns match without
    // regard to case, as they did where these strings come from, and "*.*"
    // matches every file, also one without a dot.
    static QStringList nameFilters(const std::string& filter);

    // The caption of a message dialog of a kind.
    static QString captionOf(TMsgDlgType type);

private:
    QWidget* parentWidget() const;
    TModalResult runMessage(const QString& caption, const std::string& text, TMsgDlgType type,
                            TMsgDlgButtons buttons);

    QPointer<QWidget> parent_;
};

} // namespace velanu
