/*
 * Records what the tag generator sends out and supplies what it asks for, so a test can compare
 * whole runs. Recorded owns a generator and hooks its events: inserted texts and tag pairs are
 * stored as Delivery values in order of arrival, and file questions are answered from preset
 * strings. Dialogs come from the runner given to its constructor, either FakeDialogs with answers
 * set by the test or a real one.
 */
#pragma once
// Catches what the tag generator delivers, and answers its dialogs from the test.
#include "tags/Tags.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velanu::test {

// One insertion event. Comparison covers all four members, so a text never equals a pair, even
// with the same opening text.
struct Delivery {
    enum Kind { Text, Pair } kind = Text;
    std::string open;
    std::string close;
    int32_t offset = 0;
    bool operator==(const Delivery&) const = default;
};

inline Delivery Txt(std::string text) { return {Delivery::Text, std::move(text), {}, 0}; }
inline Delivery Pair(std::string open, std::string close, int32_t offset = 0)
{
    return {Delivery::Pair, std::move(open), std::move(close), offset};
}

// Lets a failed comparison print the delivery in readable form; gtest finds it because it stands
// in the namespace of Delivery.
inline std::ostream& operator<<(std::ostream& os, const Delivery& d)
{
    if (d.kind == Delivery::Text)
        return os << "text[" << d.open << "]";
    return os << "pair[" << d.open << "|" << d.close << "|" << d.offset << "]";
}

// Dialog answers: an unset function cancels.
struct FakeDialogs : TTagDialogs {
    // The function may change the fields it is given, as a user's typing would, and returns true
    // for OK.
    std::function<bool(TURLFields&)> url;
    std::function<bool(TImageFields&)> image;
    // A value is the finished tag the dialog would return; left unset it stands for Cancel.
    std::optional<std::string> input;
    std::optional<std::string> rule;
    std::vector<TURLFields> urlShown;
    std::vector<TImageFields> imageShown;
    std::vector<int> inputCase, ruleCase;

    bool ShowURLForm(TURLFields& f) override
    {
        // Copied before the answer runs, so the list holds what the dialog opened with, not what
        // the test made of it.
        urlShown.push_back(f);
        // The first test keeps an unset function from being called, which would throw.
        return url && url(f);
    }
    bool ShowImageForm(TImageFields& f) override
    {
        imageShown.push_back(f);
        return image && image(f);
    }
    std::optional<std::string> ShowInputForm(uint8_t caseStyle) override
    {
        inputCase.push_back(caseStyle);
        return input;
    }
    std::optional<std::string> ShowHRForm(uint8_t caseStyle) override
    {
        ruleCase.push_back(caseStyle);
        return rule;
    }
};

// A generator whose events are all recorded.
struct Recorded {
    // The handlers hold the address of this object, so it must stay where it was built: a copy or
    // a moved one would still record into the old object.
    explicit Recorded(std::unique_ptr<TTagDialogs> d = nullptr) : tags(std::move(d))
    {
        tags.OnInsertText = [this](TBasicTags& sender, const std::string& text) {
            // Sender and delivery are added together, so equal positions in the two lists belong
            // to the same event.
            senders.push_back(&sender);
            got.push_back(Txt(text));
        };
        tags.OnInsertTagPair = [this](TBasicTags& sender, const std::string& open,
                                      const std::string& close, int32_t offset) {
            senders.push_back(&sender);
            got.push_back(Pair(open, close, offset));
        };
        tags.OnSelectLinkFile = [this](TBasicTags&, std::string& fileName) {
            // Counted even when the preset answer is empty, so a test can tell a question answered
            // with nothing from one never asked.
            ++linkAsked;
            fileName = linkAnswer;
        };
        tags.OnSelectImageFile = [this](TBasicTags&, std::string& fileName, std::string& src) {
            ++imageAsked;
            fileName = imageFile;
            src = imageSrc;
        };
    }
    TBasicTags tags;
    std::vector<Delivery> got;
    std::vector<TBasicTags*> senders;
    std::string linkAnswer;
    std::string imageFile, imageSrc;
    int linkAsked = 0, imageAsked = 0;
};

} // namespace velanu::test
