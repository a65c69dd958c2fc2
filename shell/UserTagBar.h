#pragma once
// The frame's user tag bar: the four user buttons insert their pairs into
// the active child and open their dialog on a right click; the
// user-defined button shows the tag tree window while it is down.
#include <QObject>
#include <QPointer>

#include <string>

namespace velanu {

class TFrameForm;
class TMarkForm;

class TUserTagBar : public QObject {
    Q_OBJECT
public:
    explicit TUserTagBar(TFrameForm& frame);

    // The pair goes into the active child's editor, the caret after the
    // open tag; without a child nothing happens.
    void InsertTagPairIfChild(const std::string& open, const std::string& close);
    void UserGroupTags(int n);
    void UserGroupMouseDown(int n);
    // Down: the tag tree window is created and shown; up: it is freed.
    void UserDefButtonClick(bool down);

    TMarkForm* MarkForm() const;   // the tag tree window while the button is down

private:
    TFrameForm& frame_;
    QPointer<TMarkForm> markForm_;
};

// Binds the bar of this frame (once; later calls give the same binding).
TUserTagBar& FrameUserTags(TFrameForm& frame);

} // namespace velanu
