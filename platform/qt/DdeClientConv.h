#pragma once
// The client side of a browser's DDE conversation, opened only on request
// (manual connect mode): set the link to a service and topic, open it, ask
// for an item, close it. No Linux browser serves these topics, so the
// platform's conversation never finds a server and every preview starts the
// browser program instead; tests put in a conversation that answers.
#include <string>

namespace velanu {

class TDdeClientConv {
public:
    virtual ~TDdeClientConv() = default;
    virtual void SetLink(const std::string& service, const std::string& topic) = 0;
    // True when a server answered.
    virtual bool OpenLink() = 0;
    // The server's answer to a request for Item, as text.
    virtual std::string RequestData(const std::string& item) = 0;
    virtual void CloseLink() = 0;
};

// The conversation of this platform: no server ever answers.
class TNoServerDdeClientConv : public TDdeClientConv {
public:
    void SetLink(const std::string&, const std::string&) override {}
    bool OpenLink() override { return false; }
    std::string RequestData(const std::string&) override { return {}; }
    void CloseLink() override {}
};

// The program's conversation.
TDdeClientConv& DdeClientConv();

} // namespace velanu
