#pragma once
// File names in widgets. A name is the bytes it has on disk and travels as
// those bytes: a list entry carries them in its data, and the text it shows
// is for the eye only, so no name is ever rebuilt from a QString.
//
// Shown: a name that is UTF-8 (what desktops write today) as that, any other
// byte string through Windows-1252, the code page of the editor's text.
#include <QString>

#include <string>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QUrl;

namespace velanu {

QString ShownName(const std::string& bytes);

// The path of a local file address, byte for byte: a percent escape of a
// byte that is not UTF-8 gives that byte.
std::string LocalFileBytes(const QUrl& url);

// An entry that shows a name and carries its bytes.
QListWidgetItem* NewNameItem(const std::string& bytes);
void InsertName(QListWidget* list, int row, const std::string& bytes);
void AddName(QListWidget* list, const std::string& bytes);
std::string NameOf(const QListWidgetItem* item);
// The first entry carrying exactly these bytes, or -1.
int FindName(const QListWidget* list, const std::string& bytes);

void AddName(QComboBox* box, const std::string& bytes);
std::string NameAt(const QComboBox* box, int index);
void SetNameAt(QComboBox* box, int index, const std::string& bytes);

// An edit that shows a name and carries its bytes. Text left as it was
// shown gives the bytes back. Text typed or changed is taken as the same
// kind of name: one shown through Windows-1252 stays Windows-1252 where the
// text allows, any other becomes UTF-8.
void SetNameText(QLineEdit* edit, const std::string& bytes);
std::string NameText(const QLineEdit* edit);

} // namespace velanu
