#pragma once
// The replace dialog: the find dialog's fields with the replacement and the
// prompt option. Replacing always matches case.
#include "shell/Search.h"

class QLabel;
class QLineEdit;

namespace velanu {

class TReplaceForm : public TSearchFormBase {
    Q_OBJECT
public:
    explicit TReplaceForm(QWidget* parent);

    QLabel* Label1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;

    std::string ReplaceText() const;
};

} // namespace velanu
