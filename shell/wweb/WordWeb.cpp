// The thesaurus library the editing child loads at run time: a modal list of
// the marked word's synonyms from the installed MyThes data. The text comes
// and goes in the editor's 8-bit code page.
#include "platform/Thesaurus.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <cstdint>
#include <cstring>

namespace {

QString decode(const std::string& bytes, bool utf8)
{
    return utf8 ? QString::fromUtf8(bytes.c_str()) : QString::fromLatin1(bytes.c_str());
}

} // namespace

extern "C" __attribute__((visibility("default"))) uint16_t
ShowModalWordWeb(char* word, char* answer, uint16_t, uintptr_t)
{
    if (!qApp) return 0;
    const std::string data = velanu::InstalledThesaurus();
    const bool utf8 = velanu::ThesaurusEncoding(data) == "UTF-8";
    const QString marked = QString::fromLatin1(word).trimmed();

    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle("Thesaurus");
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new QLineEdit(marked, &dialog);
    auto* list = new QListWidget(&dialog);
    auto* note = new QLabel(&dialog);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(edit);
    layout->addWidget(list);
    layout->addWidget(note);
    layout->addWidget(buttons);
    auto fill = [&] {
        list->clear();
        if (data.empty()) {
            note->setText("No thesaurus data is installed (mythes-en-us).");
            return;
        }
        const QByteArray key = utf8 ? edit->text().toUtf8() : edit->text().toLatin1();
        for (const auto& m : velanu::ThesaurusLookup(data, key.toStdString()))
            for (const std::string& s : m.Synonyms)
                list->addItem(decode(s, utf8) + (m.PartOfSpeech.empty() ? QString()
                                                  : "  " + decode(m.PartOfSpeech, utf8)));
        note->setText(list->count() ? QString() : "No synonyms found.");
    };
    QObject::connect(edit, &QLineEdit::returnPressed, &dialog, fill);
    QObject::connect(list, &QListWidget::currentTextChanged, &dialog, [&](const QString& t) {
        edit->blockSignals(true);
        edit->setText(t.section("  (", 0, 0));
        edit->blockSignals(false);
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    fill();
    if (dialog.exec() != QDialog::Accepted) return 0;
    // Characters the code page cannot hold come out as "?".
    const QByteArray out = edit->text().toLatin1();
    if (out.isEmpty()) return 0;
    std::strncpy(answer, out.constData(), 255);
    answer[255] = 0;
    return 1;
}
