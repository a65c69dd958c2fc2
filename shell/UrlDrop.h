#pragma once
// Internet shortcuts dropped on an editing child become a link at the caret
// (or around the marked block). Windows' .URL files are read by their
// InternetShortcut section; a desktop link file (.desktop, Type=Link) is
// taken the same way. Other dropped files are refused with a message.
#include <optional>
#include <string>

namespace velanu {

class TEditForm;
class TFrameForm;

// The address a shortcut file holds; empty when it names none. Raises
// std::runtime_error when the file cannot be read.
std::string ReadInternetShortcut(const std::string& fileName);
// Whether a dropped name is a shortcut by its extension (".url", ".desktop").
bool IsShortcutName(const std::string& fileName);
// The anchor pair for an address in a tag case style (0 upper, 1 lower, 2 as
// written). A double quote in the address is escaped so it stays one value.
void ShortcutTags(const std::string& address, int caseStyle, std::string& openTag,
                  std::string& closeTag);

// Makes child take dropped files (installed when the child is created).
void AcceptUrlDrops(TEditForm& child, TFrameForm& frame);

} // namespace velanu
