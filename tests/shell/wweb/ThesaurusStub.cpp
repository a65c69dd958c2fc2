#include <cstdint>
#include <cstdio>
#include <cstring>

// Answers the length of the word it was given; nothing for "none".
extern "C" __attribute__((visibility("default"))) uint16_t
ShowModalWordWeb(char* word, char* answer, uint16_t flags, uintptr_t window)
{
    if (flags != 1 || window == 0 || std::strcmp(word, "none") == 0) return 0;
    std::snprintf(answer, 256, "%zu", std::strlen(word));
    return 1;
}
