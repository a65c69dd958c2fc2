// Drives the on-disk engine the way the project-wide search does, for the
// benchmark script that times it against grep and sed.
//   bench_fastfind find FILE TEXT          prints the hit offset or -1
//   bench_fastfind replace FIND REPL LIST  for every file named in LIST:
//                                          Open, Find, ReplaceAll, Save,
//                                          the saves committed together
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "editor/FastFind/FastFinder.h"
#include "editor/FastFind/FastReplacer.h"

using namespace velanu;

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    constexpr uint16_t options = frDown | frMatchCase;
    if (mode == "find" && argc == 4) {
        TFastFinder finder;
        finder.Open(argv[2]);
        if (getenv("FFWIN")) finder.AllocBuffer(atoi(getenv("FFWIN")));
        int32_t pos = 0;
        bool found = finder.Find(pos, argv[3], options);
        std::printf("%d\n", found ? pos : -1);
        return 0;
    }
    if (mode == "replace" && argc == 5) {
        TFastReplacer replacer;
        std::ifstream list(argv[4]);
        std::string name;
        long files = 0, changed = 0;
        // As a replace over a whole site does: one flush to disk for all.
        replacer.BeginSaveBatch();
        while (std::getline(list, name)) {
            ++files;
            replacer.Open(name);
            int32_t pos = 0;
            if (replacer.Find(pos, argv[2], options)) {
                replacer.ReplaceAll(pos, argv[2], argv[3], options | frReplaceAll);
                replacer.Save();
                ++changed;
            }
        }
        replacer.Close();
        auto failures = replacer.CommitSaveBatch();
        for (auto& [file, message] : failures)
            std::fprintf(stderr, "%s: %s\n", file.c_str(), message.c_str());
        std::printf("%ld files, %ld changed\n", files, changed);
        return failures.empty() ? 0 : 1;
    }
    std::cerr << "usage: bench_fastfind find FILE TEXT | replace FIND REPL LIST\n";
    return 2;
}
