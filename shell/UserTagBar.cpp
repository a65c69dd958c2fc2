#include "shell/UserTagBar.h"

#include "shell/MDIEdit.h"
#include "shell/MDIFrame.h"
#include "shell/Markman.h"
#include "shell/Userdef.h"

#include <QToolButton>

namespace velanu {

TUserTagBar::TUserTagBar(TFrameForm& frame) : QObject(&frame), frame_(frame)
{
    setObjectName("UserTagBar");
    for (int n = 1; n <= 4; ++n) {
        QToolButton* b = frame_.UserButton[size_t(n)];
        if (!b) continue;
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(b, &QToolButton::clicked, this, [this, n] { UserGroupTags(n); });
        connect(b, &QToolButton::customContextMenuRequested, this, [this, n] { UserGroupMouseDown(n); });
    }
    if (QToolButton* b = frame_.button("UserDefButton")) {
        b->setCheckable(true);
        // clicked, not toggled: setting the button up when the window closes
        // must not free the window a second time.
        connect(b, &QToolButton::clicked, this, &TUserTagBar::UserDefButtonClick);
    }
}

void TUserTagBar::InsertTagPairIfChild(const std::string& open, const std::string& close)
{
    if (frame_.ChildCount() == 0) return;
    if (TEditForm* child = frame_.ActiveChild()) child->InsertTags(open, close, 0);
}

void TUserTagBar::UserGroupTags(int n)
{
    if (n < 1 || n > 4) return;
    InsertTagPairIfChild(frame_.OpenTags[size_t(n)], frame_.CloseTags[size_t(n)]);
}

void TUserTagBar::UserGroupMouseDown(int n)
{
    if (n >= 1 && n <= 4) TUserDefForm::Execute(frame_, n);
}

void TUserTagBar::UserDefButtonClick(bool down)
{
    if (!down) {
        delete markForm_.data();   // writes what was changed and not written yet
        return;
    }
    if (markForm_) return;
    // A child of the frame, so that it goes with the frame and stays above it.
    markForm_ = new TMarkForm(&frame_);
    markForm_->OnInsertTagPair = [this](TMarkForm&, const std::string& open,
                                        const std::string& close) {
        InsertTagPairIfChild(open, close);
    };
    markForm_->OnUserClose = [this](TMarkForm&) {
        if (QToolButton* b = frame_.button("UserDefButton")) b->setChecked(false);
    };
    markForm_->show();
}

TMarkForm* TUserTagBar::MarkForm() const { return markForm_.data(); }

TUserTagBar& FrameUserTags(TFrameForm& frame)
{
    if (auto* bar = frame.findChild<TUserTagBar*>("UserTagBar", Qt::FindDirectChildrenOnly))
        return *bar;
    return *new TUserTagBar(frame);
}

} // namespace velanu
