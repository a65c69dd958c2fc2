#pragma once
// A layout that sets its items side by side and wraps to a new row where the
// width ends, so a tool bar narrower than its buttons still shows each one.
// An item wider than a whole row gets the row's width and, when it is a
// wrapping panel itself, wraps within it.
#include <QLayout>
#include <QList>

namespace velanu {

class TFlowLayout : public QLayout {
public:
    explicit TFlowLayout(QWidget* parent, int spacing = 0);
    ~TFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in rect (only measures when apply is off); the
    // height the rows take.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
};

} // namespace velanu
