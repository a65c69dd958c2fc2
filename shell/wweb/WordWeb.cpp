// The thesaurus library the editing child loads at run time: a modal list of
// the marked word's synonyms from the installed MyThes data. The text comes
// and goes in the editor's 8-bit code page.
#include "platform/CodePage.h"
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

QString shown(const std::string& bytes)
{
    const std::u32string u = velanu::cp1252Decode(bytes);
    return QString::fromUcs4(u.data(), qsizetype(u.size()));
}

std::string typed(const QString& text)
{
    const QList<uint> u = text.toUcs4();
    return velanu::cp1252Encode(std::u32string(u.begin(), u.end()));
}

} // namespace

extern "C" __attribute__((visibility("default"))) uint16_t
ShowModalWordWeb(char* word, char* answer, uint16_t, uintptr_t)
{
    if (!qApp) return 0;
    const std::string data = velanu::InstalledThesaurus();
    const QString marked = shown(word).trimmed();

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
        // Each entry shows the data's note and part of speech; what it
        // hands back is the word alone.
        for (const auto& m : velanu::ThesaurusLookup(data, typed(edit->text())))
            for (size_t i = 0; i < m.Synonyms.size(); ++i) {
                QString text = shown(m.Synonyms[i]);
                if (!m.Notes[i].empty()) text += " " + shown(m.Notes[i]);
                if (!m.PartOfSpeech.empty()) text += "  " + shown(m.PartOfSpeech);
                auto* item = new QListWidgetItem(text, list);
                item->setData(Qt::UserRole, shown(m.Synonyms[i]));
            }
        note->setText(list->count() ? QString() : "No synonyms found.");
    };
    QObject::connect(edit, &QLineEdit::returnPressed, &dialog, fill);
    QObject::connect(list, &QListWidget::currentItemChanged, &dialog, [&](QListWidgetItem* item) {
        if (!item) return;
        edit->blockSignals(true);
        edit->setText(item->data(Qt::UserRole).toString());
        edit->blockSignals(false);
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    fill();
    if (dialog.exec() != QDialog::Accepted) return 0;
    // Characters the code page cannot hold come out as "?".
    const std::string out = typed(edit->text());
    if (out.empty()) return 0;
    std::strncpy(answer, out.c_str(), 255);
    answer[255] = 0;
    return 1;
}
