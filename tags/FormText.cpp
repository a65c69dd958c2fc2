/*
 * Converts between Windows-1252 bytes and Qt strings by way of UTF-32, and lets a dialog hand back
 * unchanged any text the user left alone.
 */
#include "tags/FormText.h"

#include "platform/CodePage.h"

#include <QLineEdit>
#include <limits>

namespace velanu {

QString ToQString(const std::string& bytes)
{
    const std::u32string u = cp1252Decode(bytes);
    return QString::fromUcs4(u.data(), static_cast<qsizetype>(u.size()));
}

std::string FromQString(const QString& text)
{
    const QList<uint> ucs = text.toUcs4();
    std::u32string u;
    u.reserve(ucs.size());
    for (uint c : ucs)
        u += static_cast<char32_t>(c);
    return cp1252Encode(u);
}

QLineEdit* NewUnlimitedEdit()
{
    auto* edit = new QLineEdit;
    edit->setMaxLength(std::numeric_limits<int>::max());
    return edit;
}

void TKeptText::Show(QLineEdit* edit, const std::string& bytes)
{
    original_ = bytes;
    edit->setText(ToQString(bytes));
    // Read back from the edit, not from the converted string, because the edit may have altered
    // it; Read compares with this.
    shown_ = edit->text();
}

std::string TKeptText::Read(const QLineEdit* edit) const
{
    return edit->text() == shown_ ? original_ : FromQString(edit->text());
}

} // namespace velanu
