#pragma once
// Key bindings: a sorted table from key definition words to commands, with
// a two-stroke prefix (the quick key) that adds 0x400 to the next key.
#include <cstdint>
#include <functional>
#include <vector>

namespace velanu {

// Low byte a Windows virtual-key code; 0x100 Ctrl, 0x200 Shift, 0x400 after
// the quick key, 0x800 Alt.
using TKeyDefinition = uint16_t;

// The class library's shift state, as a bit set.
enum TShiftFlag : uint8_t {
    ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64
};
using TShiftState = uint8_t;

using TKeyHandler = std::function<void()>;

struct TKeyBinding {
    TKeyDefinition Key = 0;
    TKeyHandler Handler;
};

class TKeyManager {
public:
    TKeyManager() = default;
    TKeyManager(const TKeyManager&) = delete;
    TKeyManager& operator=(const TKeyManager&) = delete;

    // Bisection by key; Index is the hit or the insertion point.
    bool Find(uint16_t Key, int& Index) const;
    // Replaces Key's binding; an empty handler only unbinds.
    void Bind(uint16_t Key, TKeyHandler Handler);
    void Remove(int Index);
    void SetQuickKey(TKeyDefinition Key);
    // Runs the command bound to a key press; true when one ran.
    bool HandleKey(uint16_t Key, TShiftState Shift);

    int Count() const { return int(Items_.size()); }
    const TKeyBinding& Item(int Index) const { return Items_[size_t(Index)]; }

    TKeyDefinition QuickKey = 0;
    bool QuickPending = false;

private:
    void QuickKeyPressed() { QuickPending = true; }
    std::vector<TKeyBinding> Items_;
};

} // namespace velanu
