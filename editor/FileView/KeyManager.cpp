/*
 * Turns a key press into a command through a table kept sorted by key word, without duplicates.
 * HandleKey folds modifiers and a pending prefix into one word and bisects with Find, so it
 * depends on Bind inserting in order. The quick key is an ordinary binding whose handler only sets
 * QuickPending for the next press.
 */
#include "editor/FileView/KeyManager.h"

namespace velanu {

bool TKeyManager::Find(uint16_t Key, int& Index) const
{
    int low = 0;
    int high = Count() - 1;
    while (low <= high) {
        int middle = int((unsigned(low) + unsigned(high)) >> 1);
        Index = middle;
        uint16_t k = Items_[size_t(middle)].Key;
        if (Key > k)
            low = middle + 1;
        else if (Key == k)
            return true;
        else
            high = middle - 1;
    }
    Index = low;
    return false;
}

void TKeyManager::Bind(uint16_t Key, TKeyHandler Handler)
{
    int index = 0;
    if (Find(Key, index))
        Remove(index);
    if (Handler) {
        Find(Key, index);
        Items_.insert(Items_.begin() + index, TKeyBinding{Key, std::move(Handler)});
    }
}

void TKeyManager::Remove(int Index) { Items_.erase(Items_.begin() + Index); }

void TKeyManager::SetQuickKey(TKeyDefinition Key)
{
    if (QuickKey != 0)
        Bind(QuickKey, nullptr);
    QuickKey = Key;
    Bind(Key, [this] { QuickKeyPressed(); });
}

bool TKeyManager::HandleKey(uint16_t Key, TShiftState Shift)
{
    // The prefix is spent on this press even when no command is found: after it, Ctrl with 0x4B is
    // looked up as 0x54B.
    if (QuickPending) {
        QuickPending = false;
        Key = uint16_t(Key + 0x400);
    }
    if (Shift & ssCtrl)
        Key = uint16_t(Key + 0x100);
    if (Shift & ssShift)
        Key = uint16_t(Key + 0x200);
    if (Shift & ssAlt)
        Key = uint16_t(Key + 0x800);
    int index = 0;
    if (Find(Key, index)) {
        // A copy: the command may rebind its own key.
        TKeyHandler h = Items_[size_t(index)].Handler;
        h();
        return true;
    }
    // Falls back to the binding without Shift and Alt: 0x341 is retried as 0x141.
    if (Key & (0x200 | 0x800)) {
        Key = uint16_t(Key & ~(0x200 | 0x800));
        if (Find(Key, index)) {
            TKeyHandler h = Items_[size_t(index)].Handler;
            h();
            return true;
        }
    }
    return false;
}

} // namespace velanu
