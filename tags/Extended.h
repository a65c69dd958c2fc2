#pragma once
// The character entity palette's buttons and the entities they give.
#include <string>
#include <vector>

namespace velanu {

struct TEntityButtonDef {
    const char* Name;       // the button's object name
    const char* Caption;    // UTF-8
    char Tag;               // the base letter of a letter entity; 0 for a sign
    const char* Suffix;     // what follows the letter; for a sign the whole entity
    bool MouseUp;           // a right-button release asks for the capital letter
    int Row;                // 0..6, top to bottom
};

// Every button, row by row, left to right.
const std::vector<TEntityButtonDef>& EntityButtons();

// The entity of one button: "&" + letter + suffix, or the sign's own.
std::string ButtonEntity(const TEntityButtonDef& button);

// What the editing child inserts: with the right button the capital
// letter's entity. Letters without a capital entity (sharp s) and signs stay.
std::string EntityToInsert(const std::string& entity, bool rightButton);

} // namespace velanu
