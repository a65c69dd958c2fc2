#pragma once
// Dialogs are laid out by Qt from their content, but a size given in code,
// a caption set after construction or a larger font can leave them smaller
// than that content or their title: captions cut, titles shortened, lists a
// few rows high. A window handed to FitToContent is, each time it is shown
// and whenever its title changes, made at least as large as its content asks
// for (its size hint) and as wide as its title needs in the title bar; it
// grows again when content shown later asks for more room.
class QWidget;

namespace velanu {

void FitToContent(QWidget* window);

// The width a title needs in a title bar: the text in the window's font
// made bold, and room for the bar's icon and buttons.
int TitleWidth(const QWidget& window);

} // namespace velanu
