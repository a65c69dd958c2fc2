/*
 * Runs ReadRegularFile on a real plain file, a FIFO, a folder and a missing name, and checks the
 * status, what is left in the buffer, and the message FileReadMessage builds from status and
 * errno.
 */
#include "platform/RegularFile.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

using namespace velanu;

namespace {

TEST(RegularFileTest, OnlyRegularFilesAreReadAndNothingWaits)
{
    test::TempDir dir{"regular"};
    // The explicit length 6 keeps the embedded NUL and what follows it, which a plain C string
    // would cut off.
    const std::string text = std::string("a\0b\r\n\xFF", 6) + std::string(100000, 'x');
    test::writeFile(dir.file("plain"), text);
    test::makeFifo(dir.file("fifo"));
    std::filesystem::create_directory(dir.file("folder"));
    // Opening a FIFO for reading normally blocks until a writer appears, so the watchdog has to be
    // running before the first read.
    test::Watchdog watchdog(20);

    std::string bytes = "stale";
    EXPECT_EQ(ReadRegularFile(dir.file("plain"), bytes, SIZE_MAX), FileReadStatus::Ok);
    EXPECT_EQ(bytes, text);
    EXPECT_EQ(ReadRegularFile(dir.file("plain"), bytes, 4), FileReadStatus::Ok);
    EXPECT_EQ(bytes, std::string("a\0b\r", 4));

    struct Case {
        const char* name;
        FileReadStatus status;
        const char* why;
    };
    const Case cases[] = {
        {"fifo", FileReadStatus::NotRegular, "it is not a regular file"},
        {"folder", FileReadStatus::NotRegular, "it is not a regular file"},
        {"missing", FileReadStatus::Missing, "No such file or directory"},
    };
    for (const Case& c : cases) {
        bytes = "stale";
        const FileReadStatus status = ReadRegularFile(dir.file(c.name), bytes, SIZE_MAX);
        // Taken before anything else runs, since later library calls may overwrite errno.
        const int error = errno;
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_TRUE(bytes.empty()) << c.name;
        EXPECT_EQ(FileReadMessage(dir.file(c.name), status, error),
                  "Cannot read " + dir.file(c.name) + ": " + c.why + ".");
    }
}

} // namespace
