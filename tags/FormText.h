#pragma once
// Text between the 8-bit document and the dialogs' Qt controls.
#include <QString>
#include <string>

class QLineEdit;

namespace velanu {

QString ToQString(const std::string& bytes);     // Windows-1252 bytes to Unicode
std::string FromQString(const QString& text);    // back; unmappable characters become '?'

// A one-line edit that holds any length: a long selection must not be cut.
QLineEdit* NewUnlimitedEdit();

// Text that went into an edit comes back byte for byte unless the user
// changed it: a one-line edit may not keep line breaks or unmappable bytes.
class TKeptText {
public:
    void Show(QLineEdit* edit, const std::string& bytes);
    std::string Read(const QLineEdit* edit) const;
private:
    std::string original_;
    QString shown_;
};

} // namespace velanu
