#pragma once
// The About box: credits and version on a borderless panel that stays on top.
#include <QDialog>

#include <functional>
#include <string>

namespace velanu {

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);

    // Three labels open home pages through the frame's browser preview.
    std::function<void(QObject* sender, const std::string& address)> Test;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The home pages the labels open.
inline constexpr const char* ProductHomePage = "http://velanu.example.org/";
inline constexpr const char* AuthorHomePage = "http://velanu.example.org/authors/";
inline constexpr const char* TesterHomePage = "http://velanu.example.org/testers/";

} // namespace velanu
