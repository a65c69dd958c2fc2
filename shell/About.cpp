/*
 * Builds the About box and turns clicks on three of its labels into calls of the Test callback.
 * The constructor gives each label an object name and installs the dialog as event filter on the
 * three links. eventFilter() later picks the address by that name, so the names in both places
 * must agree.
 */
#include "shell/About.h"
#include "platform/qt/ContentFit.h"

#include <QFrame>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace velanu {

TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    FitToContent(this);
    setObjectName("AboutForm");
    setWindowTitle("About Velanu");
    setStyleSheet("TAboutForm { background: purple; }");
    auto* outer = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setStyleSheet("QFrame { background: navy; } QLabel { color: white; }");
    outer->addWidget(panel);
    auto* col = new QVBoxLayout(panel);
    // Adds a centred label to the column and returns it, so that the caller can style it or make
    // it a link. The panel owns it.
    auto label = [&](const char* name, const QString& text, const QString& hint = {}) {
        auto* l = new QLabel(text, panel);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignCenter);
        if (!hint.isEmpty()) l->setToolTip(hint);
        col->addWidget(l);
        return l;
    };
    QLabel* title = label("Label1", "Velanu is on the loose!", "Click and visit Velanu");
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    QLabel* author = label("OrvekLabel", "Written by the Velanu developers",
                           "Click and visit the author's home page");
    label("Label3", "He did all the programming and stuff.");
    label("Label4", "Special thanks");
    QLabel* tester = label("PelkLabel", "to everyone who tested it",
                           "Click and visit the tester's home page");
    for (QLabel* link : {title, author, tester}) {
        link->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal, so the dialog watches its mouse events instead.
        link->installEventFilter(this);
    }
    label("Label6", "Version 1.0 Beta 3e");
    auto* close = new QPushButton("OK", panel);
    close->setObjectName("BitBtn1");
    close->setDefault(true);
    col->addWidget(close, 0, Qt::AlignCenter);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested before the cast, and Test last, since calling an empty std::function
    // would throw.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && Test) {
        const QString name = watched->objectName();
        if (name == "Label1") Test(watched, ProductHomePage);
        else if (name == "OrvekLabel") Test(watched, AuthorHomePage);
        else if (name == "PelkLabel") Test(watched, TesterHomePage);
    }
    // The event is passed on, so the label still handles its own release.
    return QDialog::eventFilter(watched, event);
}

} // namespace velanu
