#include "common/log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <set>
#include <sstream>

#include "common/password_free.h"
#include "formats_guard.h"
#include "platform/file_lock.h"
#include "platform/fs.h"
#include "support/temp_dir.h"

namespace ferrolin {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(LogEscaping, InnerLineBreaksAreCodedAndTheLineIsClosedOnce) {
    struct Case {
        std::string line;
        std::string expected;
    } cases[] = {
        {"abc", "abc\r\n"},
        {"abc\r\n", "abc\r\n"},  // a system text keeps its own line end
        {"a\r\nbc", "a$0D$0Abc\r\n"},
        {"a\r\nb", "a$0D\nb\r\n"},  // the LF is one of the last two bytes
        {"a\r\nb\r\n", "a$0D$0Ab\r\n"},
        {"abc\n", "abc\n"},      // single LF: no CR is added
        {"ab\nc", "ab\nc\r\n"},  // break before the last char stays
        {"a\rbc", "a$0Dbc\r\n"},
        {"abc\r", "abc\r\r\n"},
        {"\n", "\n"},
        {"\r", "\r\r\n"},
        {"\n\n\n", "$0A\n\n"},
        {"x\n\r\n\r\ny", "x$0A$0D$0A$0D\ny\r\n"},
        // Names from a server cannot drive the reader's terminal.
        {"File \x1b]0;owned\x07 deleted", "File $1B]0;owned$07 deleted\r\n"},
        {"a\x1b[2Jb\x7f", "a$1B[2Jb$7F\r\n"},
        {"bell\x07", "bell$07\r\n"},
        {"csi \xc2\x9b"
         "31m",
         "csi $C2$9B31m\r\n"},
        {"tab\tstays, \xc3\xa4 stays, \xc2\xa0 stays",
         "tab\tstays, \xc3\xa4 stays, \xc2\xa0 stays\r\n"},
        {std::string("nul\0x", 5), "nul$00x\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeLogLine(c.line), c.expected) << c.line;
}

TEST(LogPasswords, AddressesLoseTheirPasswordAndNothingElse) {
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {"Connection to pop3://station:Geheim@127.0.0.1:2110 failed",
         "Connection to pop3://station@127.0.0.1:2110 failed"},
        {"File //user:pw@server:4450/share/dir/a.txt deleted",
         "File //user@server:4450/share/dir/a.txt deleted"},
        {"\\\\user:pw@server\\share", "\\\\user@server\\share"},
        {"ftp://u:p@ss@host/dir and http://a:b@c/d", "ftp://u@host/dir and http://a@c/d"},
        {"pop3://user@host:110", "pop3://user@host:110"},
        {"//server/share/a:b@c.txt", "//server/share/a:b@c.txt"},
        {"http://host:8080/x@y", "http://host:8080/x@y"},
        {"no address: a@b:c", "no address: a@b:c"},
        {"ends with //", "ends with //"},
    };
    for (const Case& c : cases) EXPECT_EQ(WithoutPasswords(c.text), c.expected) << c.text;
}

TEST(LogPreviousGeneration, OldGoesBeforeTheFirstDotOfTheFileName) {
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/opt/ferrolin/Ferrolin.log", "/opt/ferrolin/Ferrolinold.log"},
        {"/opt/ferrolin-2.1/Ferrolin.log", "/opt/ferrolin-2.1/Ferrolinold.log"},
        {"/opt/ferrolin-2.1/Ferrolin", "/opt/ferrolin-2.1/Ferrolinold"},
        {"/var/x.tar.gz", "/var/xold.tar.gz"},
        {"Ferrolin.log", "Ferrolinold.log"},
        {"/a/.log", "/a/old.log"},
    };
    for (const Case& c : cases) EXPECT_EQ(PreviousGenerationName(c.path), c.expected);
}

class LogFileTest : public testing::Test {
  protected:
    TempDir dir;
    test::FormatsGuard formats{test::German()};
    std::string log = dir / "Ferrolin.log";
    std::string old = dir / "Ferrolinold.log";
};

TEST_F(LogFileTest, WritesOneLineInTheProgramLayout) {
    EXPECT_TRUE(WriteLog(3, log, "Copy a.txt ok"));
    EXPECT_TRUE(WriteLog(0, log, "2 00000002 No such file or directory\r\n"));
    EXPECT_TRUE(WriteLog(0, log, "two\r\nlines"));
    const std::string content = ReadFile(log);
    const std::string stamp = R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d )";
    const std::regex layout("^" + stamp + "003 Copy a\\.txt ok\r\n" + stamp +
                            "000 2 00000002 No such file or directory\r\n" + stamp +
                            "000 two\\$0D\\$0Alines\r\n$");
    EXPECT_TRUE(std::regex_match(content, layout)) << content;
}

TEST_F(LogFileTest, TakesTheTimeStampFromTheGivenClock) {
    struct FixedClock : Clock {
        TDateTime Now() const override { return EncodeDateTime({2026, 12, 8}, {14, 3, 22, 0}); }
    } clock;
    EXPECT_TRUE(WriteLog(clock, 0, log, "Program started"));
    EXPECT_EQ(ReadFile(log), "08.12.2026 14:03:22 000 Program started\r\n");
    test::FormatsGuard american(test::American());
    EXPECT_TRUE(WriteLog(clock, 3, log, "x"));
    EXPECT_EQ(ReadFile(log).substr(41), "12/08/2026 14:03:22 003 x\r\n");
}

TEST_F(LogFileTest, KeepsUtf8Text) {
    EXPECT_TRUE(WriteLog(0, log, "Datei Größe.txt 日本"));
    EXPECT_NE(ReadFile(log).find(" 000 Datei Größe.txt 日本\r\n"), std::string::npos);
}

TEST_F(LogFileTest, RotationBySize) {
    struct Case {
        const char* name;
        size_t size;
        uint32_t limit;
        bool oldExists;
        bool rotated;
    } cases[] = {
        {"below limit", 99, 100, false, false},
        {"equal to limit", 100, 100, false, false},
        {"above limit", 101, 100, false, true},
        {"above limit, old generation replaced", 101, 100, true, true},
        {"limit 0 never rotates", 5000, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string content(c.size, 'x');
        WriteFile(log, content);
        if (c.oldExists) {
            WriteFile(old, "previous generation");
        } else {
            platform::DeleteFile(old);
        }
        EXPECT_TRUE(WriteLog(0, log, "", c.limit));  // rotation only
        if (c.rotated) {
            EXPECT_EQ(ReadFile(old), content);
            EXPECT_TRUE(platform::FileExists(log));
            EXPECT_EQ(ReadFile(log), "");
        } else {
            EXPECT_EQ(ReadFile(log), content);
            EXPECT_EQ(platform::FileExists(old), c.oldExists);
        }
    }
}

TEST_F(LogFileTest, LimitIsTestedBeforeTheLineIsAdded) {
    WriteFile(log, std::string(100, 'x'));
    EXPECT_TRUE(WriteLog(0, log, "first", 100));
    EXPECT_GT(ReadFile(log).size(), 100u);  // may pass the limit by one line
    EXPECT_FALSE(platform::FileExists(old));
    EXPECT_TRUE(WriteLog(0, log, "second", 100));
    EXPECT_NE(ReadFile(old).find("first"), std::string::npos);
    const std::string current = ReadFile(log);
    EXPECT_EQ(current.find("first"), std::string::npos);
    EXPECT_NE(current.find("second"), std::string::npos);
}

TEST_F(LogFileTest, RotatesInAFolderWithADotInItsName) {
    const std::string folder = dir / "ferrolin-2.1";
    ASSERT_EQ(platform::CreateDirectories(folder), 0);
    const std::string dotted = folder + "/Ferrolin.log";
    WriteFile(dotted, std::string(50, 'x'));
    EXPECT_TRUE(WriteLog(0, dotted, "after", 10));
    EXPECT_EQ(ReadFile(folder + "/Ferrolinold.log"), std::string(50, 'x'));
    EXPECT_NE(ReadFile(dotted).find("after"), std::string::npos);
}

TEST_F(LogFileTest, FailedRotationAppendsToTheFullFile) {
    // A folder in the way of the old generation makes the rename fail.
    ASSERT_EQ(platform::CreateDirectories(old + "/busy"), 0);
    WriteFile(log, std::string(50, 'x'));
    EXPECT_TRUE(WriteLog(0, log, "kept", 10));
    const std::string content = ReadFile(log);
    EXPECT_EQ(content.substr(0, 50), std::string(50, 'x'));
    EXPECT_NE(content.find("kept"), std::string::npos);
}

TEST_F(LogFileTest, NothingHappensWithoutAFileNameOrFolder) {
    EXPECT_FALSE(WriteLog(0, "", "text"));
    EXPECT_FALSE(WriteLog(0, "", "", 10));
    EXPECT_FALSE(AppendToLogFile("", "text", 0));
    const std::string missing = dir / "no-such-folder/Ferrolin.log";
    EXPECT_FALSE(WriteLog(0, missing, "text"));
    EXPECT_FALSE(platform::DirectoryExists(dir / "no-such-folder"));
    EXPECT_FALSE(WriteLog(0, "//server/share/Ferrolin.log", "text"));
}

TEST_F(LogFileTest, EmptyTextCreatesTheFileButWritesNothing) {
    EXPECT_TRUE(WriteLog(0, log, ""));
    EXPECT_TRUE(platform::FileExists(log));
    EXPECT_EQ(ReadFile(log), "");
}

TEST_F(LogFileTest, AWriterHeldUpTooLongDropsItsLine) {
    WriteFile(log, "");
    auto holder = platform::LockedFile::Open(log, O_RDWR, std::chrono::milliseconds(0));
    ASSERT_TRUE(holder);
    // The lock is never given up while the writer waits: it must give up by itself.
    EXPECT_FALSE(WriteLog(0, log, "dropped"));
    holder.reset();
    EXPECT_EQ(ReadFile(log), "");
    EXPECT_TRUE(WriteLog(0, log, "written"));
}

// Two processes append to the same log at once, with a size limit that makes one of them
// rotate in the middle. Every line must end up in the log or its old generation.
TEST_F(LogFileTest, ConcurrentWritersLoseNoLine) {
    constexpr int kLines = 400;
    constexpr uint32_t kLimit = 20000;  // about 800 lines of 44 bytes: exactly one rotation
    pid_t children[2];
    for (int w = 0; w < 2; ++w) {
        children[w] = fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            int failures = 0;
            for (int i = 0; i < kLines; ++i) {
                char text[32];
                std::snprintf(text, sizeof text, "writer %d line %04d", w, i);
                if (!WriteLog(0, log, text, kLimit)) ++failures;
            }
            _exit(failures == 0 ? 0 : 1);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::set<std::string> seen;
    int total = 0;
    for (const std::string& file : {old, log}) {
        std::istringstream in(ReadFile(file));
        std::string line;
        while (std::getline(in, line)) {
            ++total;
            ASSERT_GE(line.size(), 24u);
            seen.insert(line.substr(24));
        }
    }
    EXPECT_TRUE(platform::FileExists(old));
    EXPECT_EQ(total, 2 * kLines);
    EXPECT_EQ(seen.size(), 2u * kLines);
}

}  // namespace
}  // namespace ferrolin
