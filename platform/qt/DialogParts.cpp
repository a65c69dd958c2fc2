/*
 * Builds dialog parts whose widgets get a Qt parent, so the caller frees none of them. OK is left
 * unconnected here: the caller decides what accepting the dialog means.
 */
#include "platform/qt/DialogParts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velanu {

QLineEdit* NamedEdit(QWidget* parent, const char* objectName)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(objectName);
    return e;
}

bool OpensChooser(const QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) return true;
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key != Qt::Key_Tab && key != Qt::Key_Backtab;
}

DialogButtons LayOutBesideButtons(QDialog* dialog, QLayout* body,
                                  std::initializer_list<QPushButton*> above)
{
    DialogButtons buttons;
    buttons.ok = new QPushButton("OK", dialog);
    buttons.cancel = new QPushButton("Cancel", dialog);
    buttons.ok->setDefault(true);
    QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);

    auto* right = new QVBoxLayout;
    for (QPushButton* b : above) right->addWidget(b);
    right->addStretch(1);
    right->addWidget(buttons.ok);
    right->addWidget(buttons.cancel);
    // Built on the dialog, this becomes the dialog's own layout, so the dialog must not have one
    // yet. Stretch 1 against none gives body the spare width and keeps the button column narrow.
    auto* all = new QHBoxLayout(dialog);
    all->addLayout(body, 1);
    all->addLayout(right);
    return buttons;
}

} // namespace velanu
