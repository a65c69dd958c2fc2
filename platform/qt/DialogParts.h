#pragma once
// Pieces that the site's dialogs are built from alike: named edits, edits
// that open a chooser instead of taking typing, and the column of buttons
// down the right with OK and Cancel at its foot.
#include <initializer_list>

class QDialog;
class QEvent;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace velanu {

// A line edit with an object name, which tests find it by.
QLineEdit* NamedEdit(QWidget* parent, const char* objectName);

// Whether an event on a chooser edit (a read-only edit that stands for a
// file or folder) opens its chooser: a mouse press, or a key other than Tab
// and Backtab, which still move the focus on.
bool OpensChooser(const QEvent* event);

struct DialogButtons {
    QPushButton* ok = nullptr;        // the default button
    QPushButton* cancel = nullptr;    // rejects the dialog
};

// Lays Dialog out as Body beside a column of buttons: Above from the top,
// then room, then OK and Cancel, which are made here.
DialogButtons LayOutBesideButtons(QDialog* dialog, QLayout* body,
                                  std::initializer_list<QPushButton*> above);

} // namespace velanu
