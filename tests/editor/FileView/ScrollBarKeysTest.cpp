#include "editor/FileView/KeyManager.h"
#include "editor/FileView/Point.h"
#include "editor/FileView/WinScrollBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velanu;

TEST(ComparePos, OrdersByLineThenColumn)
{
    struct Case { TPoint a, b; int expected; };
    const Case cases[] = {
        {{5, 3}, {0, 4}, 2},   // a later line wins over a smaller column
        {{5, 3}, {2, 3}, 0},
        {{5, 3}, {5, 3}, 1},
        {{0, 4}, {9, 3}, 0},
        {{-1, 0}, {0, 0}, 2},  // signed columns
        {{0, 0}, {0, -1}, 0},  // signed lines
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComparePos(c.a, c.b), c.expected) << c.a.X << "," << c.a.Y << " vs " << c.b.X << "," << c.b.Y;
    EXPECT_EQ(MakePos(7, 2), (TPoint{7, 2}));
}

namespace {

// The window side of a bar, recording what it was sent.
struct FakeHost : TScrollBarHost {
    bool handle = true;
    int32_t max = -1, page = -1, pos = -1;
    bool shown = false;
    int rangeCalls = 0, posCalls = 0;
    bool HandleAllocated() const override { return handle; }
    void SetScrollRange(uint8_t, int32_t m, int32_t p) override { max = m; page = p; ++rangeCalls; }
    void SetScrollPos(uint8_t, int32_t p) override { pos = p; ++posCalls; }
    void ShowScrollBar(uint8_t, bool s) override { shown = s; }
};

} // namespace

TEST(WinScrollBar, ScalesLargeRangesToSixteenBits)
{
    FakeHost host;
    TWinScrollBar bar(&host, 1);
    bar.SetPageSize(30);
    bar.SetLimit(100000);
    EXPECT_EQ(bar.Scale(), 4);
    EXPECT_EQ(bar.ScaledLimit(), 25000);
    EXPECT_EQ(host.max, 25000);
    EXPECT_EQ(host.page, 30);
    EXPECT_TRUE(host.shown);

    bar.Scroll(SB_THUMBTRACK, 24971); // the thumb's last place is the end
    EXPECT_EQ(bar.Position(), 99971);
    bar.Scroll(SB_THUMBTRACK, 10000);
    EXPECT_EQ(bar.Position(), 40000);
    EXPECT_EQ(host.pos, 10000);
}

TEST(WinScrollBar, ScaleBoundary)
{
    FakeHost host;
    TWinScrollBar bar(&host, 0);
    bar.SetPageSize(10);
    bar.SetLimit(32767 + 9);
    EXPECT_EQ(bar.Scale(), 1);
    bar.SetLimit(32767 + 10);
    EXPECT_EQ(bar.Scale(), 2);
}

TEST(WinScrollBar, ScrollCodes)
{
    struct Case { int code; bool tracking; int16_t thumb; int32_t expected; bool scrolled; };
    const Case cases[] = {
        {SB_LINEUP, true, 0, 50 - 3, true},
        {SB_LINEDOWN, true, 0, 53, true},
        {SB_PAGEUP, true, 0, 50 - 9, true},
        {SB_PAGEDOWN, true, 0, 59, true},
        {SB_TOP, true, 0, 0, true},
        {SB_BOTTOM, true, 0, 200 - 9, true}, // clamped by the page rule
        {SB_THUMBTRACK, true, 70, 70, true},
        {SB_THUMBPOSITION, true, 70, 50, false}, // tracking: the release does nothing more
        {SB_THUMBTRACK, false, 70, 50, false},   // not tracking: dragging does nothing
        {SB_THUMBPOSITION, false, 70, 70, true},
        {SB_ENDSCROLL, true, 0, 50, false},
        {42, true, 0, 50, true},
    };
    for (const Case& c : cases) {
        FakeHost host;
        TWinScrollBar bar(&host, 1);
        bar.SetPageSize(10);
        bar.SetLimit(200);
        bar.ClickSize = 3;
        bar.Tracking = c.tracking;
        bar.SetPosition(50);
        int scrolls = 0;
        bar.OnScroll = [&](TWinScrollBar*) { ++scrolls; };
        bar.Scroll(c.code, c.thumb);
        EXPECT_EQ(bar.Position(), c.expected) << "code " << c.code;
        EXPECT_EQ(scrolls, c.scrolled ? 1 : 0) << "code " << c.code;
    }
}

TEST(WinScrollBar, PositionsSentToTheBarAreClamped)
{
    FakeHost host;
    TWinScrollBar bar(&host, 1);
    bar.SetPageSize(10);
    bar.SetLimit(100);
    bar.ClickSize = 4;
    bar.Scroll(SB_LINEUP);
    EXPECT_EQ(bar.Position(), -4); // the owner clamps, not the bar
    EXPECT_EQ(host.pos, 0);
}

TEST(WinScrollBar, LimitChanges)
{
    FakeHost host;
    TWinScrollBar bar(&host, 1);
    bar.SetPageSize(10);
    bar.SetLimit(100);
    bar.SetPosition(80);
    bar.SetLimit(50); // below the position: moves to the limit, then the page rule
    EXPECT_EQ(bar.Position(), 41);
    EXPECT_TRUE(bar.Visible());

    int scrolls = 0;
    bar.OnScroll = [&](TWinScrollBar*) { ++scrolls; };
    bar.SetLimit(5); // fits in the page: hidden, back to the start, owner told
    EXPECT_FALSE(bar.Visible());
    EXPECT_FALSE(host.shown);
    EXPECT_EQ(bar.Position(), -4); // the page rule (5 - 10 + 1) has no lower bound
    EXPECT_EQ(host.pos, 0);
    EXPECT_EQ(scrolls, 1);
    bar.SetLimit(3); // still hidden at 0: told again
    EXPECT_EQ(scrolls, 2);
}

TEST(WinScrollBar, FrozenUpdatesReachTheBarOnceReleased)
{
    FakeHost host;
    TWinScrollBar bar(&host, 0);
    bar.SetPageSize(10);
    bar.SetLimit(100);
    int ranges = host.rangeCalls;
    int positions = host.posCalls;
    bar.SetUpdatesEnabled(false);
    bar.SetLimit(500);
    bar.SetPageSize(20);
    bar.SetPosition(30);
    EXPECT_EQ(host.rangeCalls, ranges);
    EXPECT_EQ(host.posCalls, positions);
    EXPECT_EQ(bar.Limit(), 500);
    bar.SetUpdatesEnabled(true);
    EXPECT_EQ(host.rangeCalls, ranges + 1);
    EXPECT_EQ(host.posCalls, positions + 1);
    EXPECT_EQ(host.max, 500);
    EXPECT_EQ(host.pos, 30);
}

TEST(WinScrollBar, ChangeHandlerRunsUnderTheLock)
{
    // A handler that moves the bar while it is being updated only changes
    // fields; the bar shows the position computed before it ran.
    FakeHost host;
    TWinScrollBar bar(&host, 1);
    bar.SetPageSize(10);
    bar.SetLimit(100);
    bar.OnChange = [&](TWinScrollBar* b) { b->SetPosition(40); };
    bar.SetPosition(20);
    EXPECT_EQ(bar.Position(), 40);
    EXPECT_EQ(host.pos, 20);
}

TEST(WinScrollBar, NoWindowNoUpdates)
{
    FakeHost host;
    host.handle = false;
    TWinScrollBar bar(&host, 1);
    bar.SetLimit(100);
    bar.SetPosition(10);
    EXPECT_EQ(host.rangeCalls, 0);
    EXPECT_EQ(host.posCalls, 0);
    EXPECT_EQ(bar.Position(), 10);
}

TEST(WinScrollBar, AssignCopiesSettings)
{
    FakeHost host;
    TWinScrollBar a(&host, 0), b(&host, 0);
    a.SetPageSize(7);
    a.SetLimit(70);
    a.ClickSize = 5;
    a.Tracking = false;
    b.Assign(a);
    EXPECT_EQ(b.Limit(), 70);
    EXPECT_EQ(b.PageSize(), 7);
    EXPECT_EQ(b.ClickSize, 5);
    EXPECT_FALSE(b.Tracking);
    EXPECT_TRUE(b.Visible());
}

// --- key manager ---------------------------------------------------------------

TEST(KeyManager, KeepsBindingsSortedAndUnique)
{
    TKeyManager m;
    int index = -1;
    EXPECT_FALSE(m.Find(0x25, index));
    EXPECT_EQ(index, 0);
    std::vector<std::string> ran;
    for (uint16_t k : {0x27, 0x0D, 0x808, 0x125, 0x25})
        m.Bind(k, [&ran, k] { ran.push_back("old" + std::to_string(k)); });
    ASSERT_EQ(m.Count(), 5);
    for (int i = 1; i < m.Count(); ++i)
        EXPECT_LT(m.Item(i - 1).Key, m.Item(i).Key);
    EXPECT_FALSE(m.Find(0x26, index));
    EXPECT_EQ(index, 2); // insertion point between 0x25 and 0x27

    m.Bind(0x125, [&ran] { ran.push_back("new"); });
    EXPECT_EQ(m.Count(), 5);
    EXPECT_TRUE(m.HandleKey(0x25, ssCtrl));
    EXPECT_EQ(ran.back(), "new");

    m.Bind(0x125, nullptr); // unbinding only
    EXPECT_EQ(m.Count(), 4);
    EXPECT_FALSE(m.Find(0x125, index));
    EXPECT_TRUE(m.HandleKey(0x08, ssAlt)); // 0x808: high bit compares unsigned
}

TEST(KeyManager, QuickKeyPrefixAndShiftFallback)
{
    TKeyManager m;
    m.SetQuickKey(0x151);
    std::vector<uint16_t> ran;
    for (uint16_t k : {0x444, 0x25, 0x22E, 0x2E, 0x127})
        m.Bind(k, [&ran, k] { ran.push_back(k); });

    struct Step { uint16_t key; TShiftState shift; bool handled; int ranKey; };
    const std::vector<std::vector<Step>> sequences = {
        // Ctrl+Q, D: the prefixed binding
        {{'Q', ssCtrl, true, -1}, {'D', 0, true, 0x444}},
        // Ctrl+Q, Ctrl+D: 0x544 has no binding and no Shift or Alt to drop
        {{'Q', ssCtrl, true, -1}, {'D', ssCtrl, false, -1}},
        // the Shift key's own press uses up the prefix
        {{'Q', ssCtrl, true, -1}, {0x10, ssShift, false, -1}, {'D', 0, false, -1}},
        // Shift+Left falls back to Left; Alt too
        {{0x25, ssShift, true, 0x25}}, {{0x25, ssAlt, true, 0x25}},
        // Ctrl+Shift+Right keeps Ctrl when falling back
        {{0x27, ssCtrl | ssShift, true, 0x127}},
        // Shift+Delete has a binding of its own, found before the fallback
        {{0x2E, ssShift, true, 0x22E}},
    };
    for (size_t s = 0; s < sequences.size(); ++s) {
        m.QuickPending = false;
        for (const Step& step : sequences[s]) {
            ran.clear();
            EXPECT_EQ(m.HandleKey(step.key, step.shift), step.handled) << "sequence " << s;
            if (step.ranKey >= 0) {
                ASSERT_EQ(ran.size(), 1u) << "sequence " << s;
                EXPECT_EQ(ran[0], step.ranKey) << "sequence " << s;
            } else {
                EXPECT_TRUE(ran.empty()) << "sequence " << s;
            }
        }
    }
}

TEST(KeyManager, ChangingTheQuickKeyUnbindsTheOldOne)
{
    TKeyManager m;
    m.SetQuickKey(0x151);
    m.SetQuickKey(0x14B); // Ctrl+K
    int index;
    EXPECT_FALSE(m.Find(0x151, index));
    EXPECT_TRUE(m.HandleKey('K', ssCtrl));
    EXPECT_TRUE(m.QuickPending);
}
