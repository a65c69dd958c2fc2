#pragma once
// The Prompter as the user meets it: message dialogs of the four kinds with
// their fixed buttons in the class library's order and captions, an input
// box, file dialogs that take the class library's filter strings, and the
// folder, colour and font choosers. Every dialog is modal and parented to the
// given window (else the active one), so a hidden frame never ends the
// program when a dialog closes.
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

    TModalResult MessageDlg(const std::string& text, TMsgDlgType type,
                            TMsgDlgButtons buttons) override;
    void ShowMessage(const std::string& caption, const std::string& text) override;
    bool InputQuery(const std::string& caption, const std::string& prompt,
                    std::string& value) override;
    // The one-line input, TGetStringForm.
    std::optional<std::string> GetString(const StringRequest& request) override;
    std::vector<std::string> OpenFile(const FileDialogRequest& request) override;
    std::optional<std::string> SaveFile(const FileDialogRequest& request) override;
    std::optional<std::string> ChooseFolder(const std::string& caption,
                                            const std::string& initialDir) override;
    std::optional<ColorDialogResult> ChooseColor(const ColorDialogRequest& request) override;
    std::optional<FontChoice> ChooseFont(const FontChoice& initial) override;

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
