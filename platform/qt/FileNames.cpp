/*
 * Keeps a file name's raw bytes beside the text a widget shows, so that reading a name back does
 * not depend on how it was displayed. The setters store the bytes in item data or in a property
 * and show them through ShownName; the getters return the stored bytes, or the visible text as
 * UTF-8 where none are stored. An edit also compares its text with its stored name to notice
 * typing.
 */
#include "platform/qt/FileNames.h"

#include "platform/CodePage.h"

#include <algorithm>

#include <QByteArray>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QUrl>

namespace velanu {

namespace {

constexpr int NameRole = Qt::UserRole;

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool isUtf8(const std::string& s)
{
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t n;
        char32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The lead byte needs n more bytes, so a sequence cut off by the end of the name fails
        // here.
        if (i + n >= s.size()) return false;
        for (size_t k = 1; k <= n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            // For C3 A9 the lead leaves 0x03, and (0x03 << 6) | 0x29 gives 0xE9.
            cp = (cp << 6) | (d & 0x3F);
        }
        // These cases show only in the decoded value: E0 80 80 gives 0, an overlong form, and F4
        // 90 80 80 gives 0x110000.
        if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

QByteArray bytesOf(const std::string& s) { return QByteArray(s.data(), qsizetype(s.size())); }

std::string fromBytes(const QByteArray& b) { return std::string(b.constData(), size_t(b.size())); }

constexpr const char* NameProperty = "velanuName";

} // namespace

QString ShownName(const std::string& bytes)
{
    if (isUtf8(bytes)) return QString::fromUtf8(bytesOf(bytes));
    const std::u32string u = cp1252Decode(bytes);
    return QString::fromUcs4(u.data(), qsizetype(u.size()));
}

std::string LocalFileBytes(const QUrl& url)
{
    if (!url.isLocalFile()) return {};
    // The fully encoded path is plain ASCII, so toLatin1 loses nothing, and %E9 becomes the single
    // byte E9.
    return fromBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QListWidgetItem* NewNameItem(const std::string& bytes)
{
    auto* item = new QListWidgetItem(ShownName(bytes));
    item->setData(NameRole, bytesOf(bytes));
    return item;
}

void InsertName(QListWidget* list, int row, const std::string& bytes)
{
    list->insertItem(row, NewNameItem(bytes));
}

void AddName(QListWidget* list, const std::string& bytes) { list->addItem(NewNameItem(bytes)); }

std::string NameOf(const QListWidgetItem* item)
{
    if (!item) return {};
    const QVariant v = item->data(NameRole);
    return v.isValid() ? fromBytes(v.toByteArray()) : item->text().toStdString();
}

int FindName(const QListWidget* list, const std::string& bytes)
{
    // Bytes are compared, not shown text: C3 A9 and a lone E9 both appear as the same letter.
    for (int i = 0; i < list->count(); ++i)
        if (NameOf(list->item(i)) == bytes) return i;
    return -1;
}

void AddName(QComboBox* box, const std::string& bytes)
{
    // addItem files its data under Qt::UserRole, the same role as NameRole, which is where NameAt
    // looks.
    box->addItem(ShownName(bytes), bytesOf(bytes));
}

std::string NameAt(const QComboBox* box, int index)
{
    const QVariant v = box->itemData(index, NameRole);
    return v.isValid() ? fromBytes(v.toByteArray()) : box->itemText(index).toStdString();
}

void SetNameAt(QComboBox* box, int index, const std::string& bytes)
{
    box->setItemText(index, ShownName(bytes));
    box->setItemData(index, bytesOf(bytes), NameRole);
}

void SetNameText(QLineEdit* edit, const std::string& bytes)
{
    // Set before the text, so that a slot run by the text change already finds the new bytes.
    edit->setProperty(NameProperty, bytesOf(bytes));
    edit->setText(ShownName(bytes));
}

std::string NameText(const QLineEdit* edit)
{
    const QString text = edit->text();
    const QVariant v = edit->property(NameProperty);
    const std::string carried = v.isValid() ? fromBytes(v.toByteArray()) : std::string();
    if (v.isValid() && text == ShownName(carried)) return carried;
    // An edit without stored bytes counts as UTF-8, since the empty string passes isUtf8.
    if (!isUtf8(carried)) {
        const std::u32string u = text.toStdU32String();
        if (std::all_of(u.begin(), u.end(), [](char32_t c) { return unicodeToCp1252(c) >= 0; }))
            return cp1252Encode(u);
    }
    return fromBytes(text.toUtf8());
}

} // namespace velanu
