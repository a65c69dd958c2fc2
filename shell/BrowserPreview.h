#pragma once
// Shows a file or an "http://" address in every browser the user enabled,
// in the order Netscape, Mosaic, Explorer. Each browser is first offered the
// address over its DDE conversation; when no server answers, its program is
// started with the address as its one argument. Every request opens its own
// conversation and closes it again.
#include "model/ConfigFile.h"

#include <cstdint>
#include <functional>
#include <string>

namespace velanu {

class TDdeClientConv;

// The address a browser is given: an "http://" address (exactly that
// prefix) with its backslashes turned into slashes, else the local file's
// "file://" address, percent-encoded. Empty for an empty name.
std::string PreviewAddress(const std::string& fileName);

class TBrowserPreview {
public:
    explicit TBrowserPreview(TDdeClientConv& dde);

    // Netscape answers its open request with its window; the number's low
    // 16 bits name the window to bring forward. No window system here hands
    // out such numbers, so nothing is done unless a handler is set.
    std::function<void(TBrowserPreview& sender, uint16_t window)> OnFocusWindow;

    // A name with no program ("None" or empty) starts nothing; a program that
    // cannot be started fails without a message.
    void Test(const TBrowserSettings& browsers, const std::string& fileName);

private:
    bool Converse(const char* service, const char* topic, const std::string& item,
                  std::string* answer);
    void Start(const std::string& program, const std::string& address);

    TDdeClientConv& dde_;
};

// The preview with the platform's conversation.
void Test(const TBrowserSettings& browsers, const std::string& fileName);

// The help index: help/manual.htm beside the executable, or in the installed
// share folder (../share/velanu/help) when it is not there.
std::string HelpIndexFile();

// True when a browser setting names a program.
bool HasProgram(const std::string& path);

} // namespace velanu
