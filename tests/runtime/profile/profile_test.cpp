/*
 * Checks reading and writing of INI settings: lookups with defaults, edits that keep the other
 * lines, failed writes, and locking between processes. The tests that touch files work in a
 * Scratch folder of their own, where a bare name such as "vx.ini" must find the file written
 * through that object. Writes answer 1 for success and -1 for failure; child processes hand their
 * result back as an exit code. The failure hook and the lock waiter outlast a single call, so a
 * test that installs them takes them out again at its end.
 */
#include "runtime/profile/inifile.h"
#include "runtime/profile/profile.h"

#include "tests/support/child.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <unistd.h>

using rt::ProfileString;
using rt::SetProfileString;

namespace {

// The empty [Toolbar] section with blank lines after it shows whether a new key lands right under
// its heading or after the blanks.
const char kNew[] = "[System]\r\nCreate Date=1997-08-08\r\n\r\n[Toolbar]\r\n\r\n\r\n";

} // namespace

TEST(Profile, Reads) {
    vxtest::Scratch dir;
    dir.write("vx.ini",
              "orphan=before any section\r\n"
              "[System]\r\n"
              "; a comment=not a key\r\n"
              "Company Name=Acme\r\n"
              "empty=\r\n"
              "no equals sign here\r\n"
              "  spaced key  =  spaced value  \r\n"
              "[system]\r\n"
              "Company Name=second section loses\r\n"
              "later=found in the repeated section\r\n"
              "[Toolbar]\r\n"
              "framebar=left\r\n"
              "framebar=second key loses\r\n");
    // The default "dflt" occurs nowhere in the file, so a key that is present but empty can be
    // told from one that is missing.
    struct Case { const char *why, *section, *key, *want; };
    const Case cases[] = {
        {"section and key without regard to case", "SYSTEM", "company name", "Acme"},
        {"a present empty key is empty, not the default", "system", "EMPTY", ""},
        {"missing key gives the default", "system", "nothing", "dflt"},
        {"missing section gives the default", "nowhere", "x", "dflt"},
        {"first repeated section wins", "System", "Company Name", "Acme"},
        {"a key only in the repeated section is found", "System", "later", "found in the repeated section"},
        {"first repeated key wins", "toolbar", "framebar", "left"},
        {"blanks around names and values", "system", "spaced key", "spaced value"},
        {"comment lines are no keys", "system", "; a comment", "dflt"},
        {"keys before any section belong to none", "", "orphan", "dflt"},
    };
    for (const auto &c : cases) EXPECT_EQ(ProfileString("vx.ini", c.section, c.key, "dflt"), c.want) << c.why;
    EXPECT_EQ(ProfileString("missing.ini", "system", "x", "dflt"), "dflt");
}

TEST(Profile, WritesKeepEveryOtherLine) {
    vxtest::Scratch dir;
    dir.write("vx.ini", kNew);
    struct Step { const char *section, *key, *value; };
    const Step steps[] = {
        {"toolbar", "framebar", "top"},       // key added to an empty section
        {"system", "company name", "Acme"},  // key added after the last key
        {"SYSTEM", "Company Name", "Acme2"}, // replaced in place, file's spelling kept
        {"Outline", "Default", "Details Report"}, // section added at the end
    };
    // The steps build on each other: the third replaces the line that the second added. A failed
    // step therefore ends the test.
    for (const auto &s : steps) ASSERT_EQ(SetProfileString("vx.ini", s.section, s.key, s.value), 1);
    // The key keeps the spelling "company name" from the second step although the third wrote
    // "Company Name". The blank lines after [Toolbar] stay, and [Outline] follows them without
    // another one.
    EXPECT_EQ(dir.read("vx.ini"),
              "[System]\r\nCreate Date=1997-08-08\r\ncompany name=Acme2\r\n\r\n"
              "[Toolbar]\r\nframebar=top\r\n\r\n\r\n"
              "[Outline]\r\nDefault=Details Report\r\n");
    EXPECT_EQ(ProfileString("vx.ini", "SYSTEM", "Company Name", ""), "Acme2");
}

TEST(Profile, LfOnlyFilesAndMissingFiles) {
    vxtest::Scratch dir;
    dir.write("lf.ini", "; keep me\n[a]\nk=1\n");
    ASSERT_EQ(SetProfileString("lf.ini", "a", "j", "2"), 1);
    // The new line ends in LF alone, like the lines already there.
    EXPECT_EQ(dir.read("lf.ini"), "; keep me\n[a]\nk=1\nj=2\n");
    EXPECT_EQ(ProfileString("lf.ini", "A", "K", ""), "1");

    dir.write("noend.ini", "[a]\nk=1");
    ASSERT_EQ(SetProfileString("noend.ini", "b", "x", "y"), 1);
    // The unfinished last line gets its line end first; otherwise the new heading would run on as
    // part of the value of k.
    EXPECT_EQ(dir.read("noend.ini"), "[a]\nk=1\n[b]\nx=y\n");

    ASSERT_EQ(SetProfileString("fresh.ini", "s", "k", "v"), 1);
    // With no file to take the line ends from, a new one gets CRLF.
    EXPECT_EQ(dir.read("fresh.ini"), "[s]\r\nk=v\r\n");
}

TEST(Profile, AValueCannotAddLines) {
    vxtest::Scratch dir;
    dir.write("vx.ini", kNew);
    ASSERT_EQ(SetProfileString("vx.ini", "system", "company name", "Acme\r\n[Toolbar]\r\nframebar=none"), 1);
    // Had the line breaks been written as they are, the framebar line would be found and give
    // "none". The default "top" shows that no such key came into being.
    EXPECT_EQ(ProfileString("vx.ini", "toolbar", "framebar", "top"), "top");
}

TEST(Profile, SeesChangesMadeBehindItsBack) {
    vxtest::Scratch dir;
    dir.write("vx.ini", "[s]\r\nk=old\r\n");
    // Reading once before the change matters: a text kept from this read must not answer the next
    // one.
    EXPECT_EQ(ProfileString("vx.ini", "s", "k", ""), "old");
    dir.write("vx.ini", "[s]\r\nk=a longer new value\r\n");
    EXPECT_EQ(ProfileString("vx.ini", "s", "k", ""), "a longer new value");
}

// Runs `f` as an unprivileged user when the tests run as root, since root may
// write into any folder; answers what `f` answered.
template <typename F>
int asUnprivileged(F f) {
    if (geteuid() != 0) return f();
    int code = vxtest::inChild([&] {
        // The group has to go first, since after setuid the process no longer has the right to
        // change it. The code 99 stands apart from both answers of f.
        if (setgid(65534) != 0 || setuid(65534) != 0) return 99;
        return f() == -1 ? 1 : 0;
    });
    // An exit code cannot carry -1, so the child sends 1 for it and 0 for any other answer, turned
    // back here into -1 and 1. Any other code gives 98, which matches neither expectation.
    return code == 1 ? -1 : (code == 0 ? 1 : 98);
}

TEST(Profile, AWriteIntoAReadOnlyFolderChangesNothing) {
    vxtest::Scratch dir;
    dir.write("ro/vx.ini", kNew);
    namespace fs = std::filesystem;
    const auto rx = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    // The unprivileged child has to pass through the scratch folder to reach "ro", so others get
    // read and search rights on it.
    fs::permissions(dir.path(), rx | fs::perms::owner_write);
    // Only the folder loses its write permission; the mode of the file in it is not touched.
    fs::permissions(dir.path() / "ro", rx);
    const std::string file = (dir.path() / "ro" / "vx.ini").string();
    EXPECT_EQ(asUnprivileged([&] { return SetProfileString(file, "system", "company name", "Acme"); }), -1);
    EXPECT_EQ(dir.read("ro/vx.ini"), kNew);
    auto leftAlone = [&] { return rt::RewriteProfile(file, [](const std::string *) { return std::nullopt; }); };
    EXPECT_EQ(asUnprivileged(leftAlone), 1) << "nothing to write is no failure, though no lock can be made there";
}

// A settings file of some size, so that a write can fail half way.
std::string settingsOfSomeSize() {
    // The [Many] section lies behind the sections that the tests edit, so its last key, key39,
    // tells whether the end of the text survived a rewrite.
    std::string text = std::string(kNew) + "[Many]\r\n";
    for (int k = 0; k < 40; ++k) text += "key" + std::to_string(k) + "=a value of some length\r\n";
    return text;
}

TEST(Profile, AWriteThatFailsOnAFullDiskChangesNothing) {
    vxtest::Scratch dir;
    const std::string before = settingsOfSomeSize();
    const std::string file = dir.file("vx.ini");
    // Room for nothing, for half of the new text, for all of it but the end.
    for (long room : {0L, static_cast<long>(before.size() / 2), static_cast<long>(before.size() + 10)}) {
        dir.write("vx.ini", before);
        // The size limit is set in the child, so the parent can still write the file anew for the
        // next round. The child answers 0 when the write failed as expected.
        int code = vxtest::inChild([&] {
            vxtest::limitFileSize(room);
            // The new line adds 13 + 100 + 2 = 115 bytes to the text, more than the 10 spare ones
            // of the last round, so the whole text does not fit in any round.
            return SetProfileString(file, "system", "company name", std::string(100, 'x')) == -1 ? 0 : 1;
        });
        EXPECT_EQ(code, 0) << "the write answers -1 with room for " << room << " bytes";
        EXPECT_EQ(dir.read("vx.ini"), before) << "room for " << room << " bytes";
    }
    // A failed write may leave its lock file but no half-written copy under another name.
    for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_TRUE(entry.path().filename() == "vx.ini" || entry.path().filename() == "vx.ini.lock")
            << "left behind: " << entry.path();
}

TEST(Profile, TwoProgramsWritingAtOnceLoseNoKey) {
    vxtest::Scratch dir;
    dir.write("vx.ini", settingsOfSomeSize());
    const std::string file = dir.file("vx.ini");
    constexpr int kWrites = 60;
    auto writer = [&](std::string who) {
        // The name is captured by value because the parameter is gone once the outer lambda
        // returns; the file path lives until both children have ended.
        return [&file, who] {
            // Each write waits for the other program's write, whose flush
            // to the disk may take long on a busy machine.
            rt::ProfileWriteGroup writes(std::chrono::minutes(5));
            for (int k = 0; k < kWrites; ++k)
                if (SetProfileString(file, "system", who + std::to_string(k), who) != 1) return 1;
            return 0;
        };
    };
    // Both children start before either is waited for, so that their writes can overlap. If one
    // rewrote the file from a text read before the other's write, that other key would be lost.
    pid_t a = vxtest::startChild(writer("a")), b = vxtest::startChild(writer("b"));
    EXPECT_EQ(vxtest::waitChild(a), 0);
    EXPECT_EQ(vxtest::waitChild(b), 0);
    int lost = 0;
    // Adds one for each of the 120 keys that is missing or has a wrong value.
    for (const char *who : {"a", "b"})
        for (int k = 0; k < kWrites; ++k)
            lost += ProfileString(file, "system", who + std::to_string(k), "") != who;
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(ProfileString(file, "many", "key39", ""), "a value of some length");
}

TEST(Profile, RewriteGetsTheWholeTextAndMayLeaveItAlone) {
    vxtest::Scratch dir;
    bool sawNoFile = false;
    EXPECT_EQ(rt::RewriteProfile("vx.ini",
                                 [&](const std::string *text) -> std::optional<std::string> {
                                     // A null pointer tells the callback that there is no file, as
                                     // distinct from an empty one.
                                     sawNoFile = text == nullptr;
                                     return std::nullopt;
                                 }),
              1);
    EXPECT_TRUE(sawNoFile);
    EXPECT_FALSE(std::filesystem::exists(dir.file("vx.ini"))) << "left alone: not created";
    dir.write("vx.ini", "[a]\nk=1");
    // The name in capitals must find the existing "vx.ini". The callback may dereference the text
    // without a test because the file was written just before.
    EXPECT_EQ(rt::RewriteProfile("VX.INI", [](const std::string *text) { return *text + "\r\n[b]\r\n"; }), 1);
    // The callback's text is stored as it is: the LF and CRLF line ends stay mixed.
    EXPECT_EQ(dir.read("vx.ini"), "[a]\nk=1\r\n[b]\r\n");
}

TEST(Profile, EveryFailedWriteIsReportedWithTheNameGiven) {
    vxtest::Scratch dir;
    // A folder under the file's name makes the write fail for root too, whom permissions would not
    // stop.
    std::filesystem::create_directory(dir.file("vx.ini"));
    std::vector<std::string> reported;
    rt::setProfileWriteFailed([&](const std::string &file) { reported.push_back(file); });
    EXPECT_EQ(SetProfileString("vx.ini", "system", "company name", "Acme"), -1) << "a folder in its place";
    EXPECT_EQ(SetProfileString("other.ini", "system", "company name", "Acme"), 1);
    EXPECT_EQ(SetProfileString("nowhere\\vx.ini", "system", "company name", "Acme"), -1) << "no such folder";
    rt::setProfileWriteFailed(nullptr);
    // The names are reported in the order of the failures and as the caller spelled them,
    // backslash included; the successful write to "other.ini" is not among them.
    EXPECT_EQ(reported, (std::vector<std::string>{"vx.ini", "nowhere\\vx.ini"}));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("vx.ini")));
}

// Another program stopped in the middle of a write keeps the lock. The
// writes of one group (the keys of one Save) then wait for it once, for the
// group's bound, and their failure is reported once; a write that changes
// nothing needs no lock. Once the other program has ended, writes go through.
TEST(Profile, ALockKeptByAStoppedProgramCostsAGroupOfWritesOneWait) {
    vxtest::Scratch dir;
    const std::string before = settingsOfSomeSize();
    dir.write("vx.ini", before);
    const std::string file = dir.file("vx.ini");
    vxtest::ChildGuard holder(vxtest::startStoppedInWrite(
        100, [&] { return SetProfileString(file, "system", "company name", "Stopped") == 1 ? 0 : 1; }));
    // Without a stopped child there is no lock to wait for, and the expectations below would mean
    // nothing.
    ASSERT_GT(holder.pid(), 0);

    std::vector<std::string> reported;
    rt::setProfileWriteFailed([&](const std::string &name) { reported.push_back(name); });
    int waits = 0;
    // Tries the lock before looking at the clock, so a free lock is taken even when the deadline
    // has passed. False means that the time ran out.
    auto none = rt::setProfileLockWaiter([&](const std::function<bool()> &attempt, auto deadline) {
        ++waits;
        while (!attempt()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    });
    EXPECT_FALSE(none) << "the settings layer comes without a waiter";
    const auto bound = std::chrono::milliseconds(300);
    const auto start = std::chrono::steady_clock::now();
    {
        // The seven writes share one bound of 300 ms; a wait for each would take 2100 ms. The
        // group ends with the braces, so the next one starts with a fresh bound.
        rt::ProfileWriteGroup save(bound);
        for (int k = 0; k < 7; ++k) EXPECT_EQ(SetProfileString(file, "system", "key" + std::to_string(k), "v"), -1) << k;
        // The value is the one already stored, so this succeeds while the lock is still held and
        // the group's wait is spent.
        EXPECT_EQ(SetProfileString(file, "many", "key3", "a value of some length"), 1) << "no change, no lock";
    }
    // Only a lower limit is put on the time; that there was a single wait is left to the counter.
    EXPECT_GE(std::chrono::steady_clock::now() - start, bound) << "the lock was waited for";
    EXPECT_EQ(waits, 1) << "the first write waits; the others find the wait spent";
    EXPECT_EQ(reported, std::vector<std::string>{file});
    EXPECT_EQ(dir.read("vx.ini"), before);

    // The end of the child frees the lock, and the same writes that failed above must now succeed.
    holder.kill();
    {
        rt::ProfileWriteGroup save(bound);
        for (int k = 0; k < 7; ++k) EXPECT_EQ(SetProfileString(file, "system", "key" + std::to_string(k), "v"), 1) << k;
    }
    EXPECT_EQ(waits, 1) << "a free lock is not waited for";
    EXPECT_EQ(reported.size(), 1u);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(ProfileString(file, "system", "key" + std::to_string(k), ""), "v");
    EXPECT_EQ(ProfileString(file, "many", "key39", ""), "a value of some length");
    // The waiter and the hook refer to the locals waits and reported, so both must be removed
    // before the test returns.
    rt::setProfileLockWaiter(nullptr);
    rt::setProfileWriteFailed(nullptr);
}

// Several keys set at once give the text that setting them one after the
// other gives.
TEST(IniFile, SeveralValuesAtOnceAsOneAfterTheOther) {
    // Sections recur in different spellings, so a later setting has to find the section that an
    // earlier one added. The last one has an empty value, which must still give a line of its own.
    const std::vector<rt::IniFile::Setting> settings = {
        {"Toolbar", "framebar", "left"},  {"system", "Company Name", "Acme"}, {"toolbar", "sheetbar", "top"},
        {"Outline", "Default", "x"},      {"System", "pb.ini", "c:\\pb.ini"}, {"outline", "UserReport1", "y"},
        {"Other", "k", ""},
    };
    // The texts vary what decides where a line goes: no text at all, an empty section, a repeated
    // section with LF and no final line end, a lone comment, and a comment after the last key.
    const char *texts[] = {
        "", "[System]\r\nCompany Name=old\r\n\r\n[Toolbar]\r\n\r\n\r\n", "[system]\nx=1\n[SYSTEM]\npb.ini=2",
        "; only a comment", "[toolbar]\r\n[Outline]\r\nDefault=keep?\r\n; closing comment\r\n\r\n",
    };
    for (const char *text : texts) {
        std::string oneByOne = text;
        // Each step parses the text that the step before it produced, while withValues gets the
        // original text once.
        for (const auto &s : settings) oneByOne = rt::IniFile(oneByOne).withValue(s.section, s.key, s.value);
        EXPECT_EQ(rt::IniFile(text).withValues(settings), oneByOne) << text;
    }
}
