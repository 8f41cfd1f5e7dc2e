// rsfc run as a user runs it: a "main.rsf" and frame files in an empty folder, the
// program started there, "vorlane.prf", the console and the exit status checked.
#include "workspace.h"

#include "resource/resource.h"
#include "tests/support/fulldisk.h"
#include "tests/support/shell.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/wait.h>

#include <optional>
#include <utility>

using namespace rsfctest;

namespace
{

// Frame files are lower case on disk while the script's names reach the file system in
// upper case: every run below also goes through the host name mapping.
void HeroFiles(const Workspace &w)
{
    w.Write("h1.spr", SpriteFile(2, 1, "\x01\x02") + "\xEE"); // a trailing byte is ignored
    w.Write("h2.spr", SpriteFile(1, 1, "\x03"));
    w.Write("notes.txt", "hi\n");
}

const char *const kHeroScript = "; two shapes and a stored file\n"
                                "EXT SPR\n"
                                "SHAPE hero\n"
                                "OFFSET 3 4\n"
                                "FRAME h1\n"
                                "FRAME h2 OFFSET -1 -2\n"
                                "FRAME h1\n"
                                "BOUND 10 -20 30\n"
                                "STORE notes.txt\n"
                                "SHAPE imp\n"
                                "FRAME h2 OFFSET 7 8\n"
                                "FRAME h2\n";

const char *const kHeroOutput =
    "\nSHAPE HERO (#0, 3 frames)\nSHAPE IMP (#1, 2 frames)\nSaving TypeFlags[1]\n\n";

// The items of kHeroScript in the order they are stored. STORE does not end the pending
// shape, so NOTES.TXT comes first. HERO: count 3, offsets 16 (= 4 + 3 x 4), 26 and 35
// (each frame record is 8 + width x height bytes); its first and third frame take the
// shape's OFFSET 3 4, the second its own. IMP: a new shape's default offset is 0, 0, and
// the OFFSET after its first FRAME belongs to that frame only. TypeFlags: one entry per
// shape, the last included.
std::string HeroData()
{
    return Bytes()
        .raw("hi\n") // NOTES.TXT at 0, 3 bytes
        .u32(3)
        .u32(16)
        .u32(26)
        .u32(35) // HERO at 3, 45 bytes
        .i16(2)
        .i16(1)
        .i16(3)
        .i16(4)
        .raw("\x01\x02")
        .i16(1)
        .i16(1)
        .i16(-1)
        .i16(-2)
        .raw("\x03")
        .i16(2)
        .i16(1)
        .i16(3)
        .i16(4)
        .raw("\x01\x02")
        .u32(2)
        .u32(12)
        .u32(21) // IMP at 48, 30 bytes
        .i16(1)
        .i16(1)
        .i16(7)
        .i16(8)
        .raw("\x03")
        .i16(1)
        .i16(1)
        .i16(0)
        .i16(0)
        .raw("\x03")
        .u32(10)
        .u32(uint32_t(-20))
        .u32(30)
        .u32(0)
        .u32(0)
        .u32(0); // TypeFlags at 78, 24 bytes
}

TEST(Compile, ShapesFramesOffsetsBoundsAndStoredFile)
{
    Workspace w;
    HeroFiles(w);
    Outcome run = w.Rsfc(kHeroScript);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kHeroOutput);
    EXPECT_EQ(run.err, "");
    // Data end 102: four used entries, one of the first five left free, then the count.
    std::string expected = Bytes()
                               .raw(HeroData())
                               .entry(0, 3, RES_DATA, "NOTES.TXT")
                               .entry(3, 45, RES_SHAPE, "HERO")
                               .entry(48, 30, RES_SHAPE, "IMP")
                               .entry(78, 24, RES_DATA, "TypeFlags")
                               .freeEntries(1)
                               .u32(5);
    EXPECT_EQ(w.Read("vorlane.prf"), expected);
}

TEST(Compile, DosTextFileGivesTheSameFile)
{
    Workspace w;
    HeroFiles(w);
    std::string dos;
    for (const char *p = kHeroScript; *p; p++)
        dos += *p == '\n' ? std::string("\r\n") : std::string(1, *p);
    Outcome run = w.Rsfc(dos + "\x1A");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kHeroOutput);
    EXPECT_EQ(w.Read("vorlane.prf").substr(0, 102), HeroData());
}

TEST(Compile, SecondRunAppendsOverTheOldDirectory)
{
    Workspace w;
    HeroFiles(w);
    ASSERT_EQ(w.Rsfc(kHeroScript).status, 0);
    Outcome run = w.Start(RSFC_EXE);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kHeroOutput);
    // The same items again from the old data end (102) on. The first run's free entry
    // takes NOTES.TXT, HERO finds none and the directory grows by ten.
    std::string expected = Bytes()
                               .raw(HeroData())
                               .raw(HeroData())
                               .entry(0, 3, RES_DATA, "NOTES.TXT")
                               .entry(3, 45, RES_SHAPE, "HERO")
                               .entry(48, 30, RES_SHAPE, "IMP")
                               .entry(78, 24, RES_DATA, "TypeFlags")
                               .entry(102, 3, RES_DATA, "NOTES.TXT")
                               .entry(105, 45, RES_SHAPE, "HERO")
                               .entry(150, 30, RES_SHAPE, "IMP")
                               .entry(180, 24, RES_DATA, "TypeFlags")
                               .freeEntries(7)
                               .u32(15);
    EXPECT_EQ(w.Read("vorlane.prf"), expected);
}

TEST(Compile, PathAndExtensionsNameTheFilesAndSixItemsGrowTheDirectory)
{
    Workspace w;
    // Decoys: a file that a wrong rule would read instead carries another pixel.
    w.Write("gfx/a", SpriteFile(1, 1, "\x0A"));
    w.Write("gfx/b.pcx", SpriteFile(1, 1, "\x0B"));
    w.Write("gfx/b", SpriteFile(1, 1, "\xBB"));
    w.Write("gfx/d", SpriteFile(1, 1, "\x0D"));
    w.Write("gfx/d.pcx", SpriteFile(1, 1, "\xDD"));
    w.Write("gfx/note", "ok");
    w.Write("gfx/e", SpriteFile(1, 1, "\x0E"));
    Outcome run = w.Rsfc("PATH GFX\n"
                         "SHAPE S1 FRAME A\n" // GFX\A. while EXT is empty
                         "EXT .PCX\n"
                         "SHAPE S2 FRAME B\n" // GFX\B.PCX
                         "EXT 0\n"
                         "SHAPE S3 FRAME D\n" // GFX\D: no extension at all
                         "PATH GFX\\\n"       // a path ending in "\" gets no second one
                         "STORE NOTE\n"
                         "SHAPE S4 FRAME E\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "\nSHAPE S1 (#0, 1 frames)\nSHAPE S2 (#1, 1 frames)\nSHAPE S3 (#2, 1 frames)\n"
                       "SHAPE S4 (#3, 1 frames)\nSaving TypeFlags[3]\n\n");
    // Each shape: count 1, offset 8, a 1 x 1 frame at 0, 0: 17 bytes. PATH and EXT end
    // the pending shape, so each is stored before the next one changes the names. The
    // sixth item (TypeFlags, 4 x 12 bytes) finds the five entries used: 15 entries.
    auto shape = [](const char *pixel) {
        return Bytes().u32(1).u32(8).i16(1).i16(1).i16(0).i16(0).raw(pixel).str();
    };
    std::string expected = Bytes()
                               .raw(shape("\x0A"))
                               .raw(shape("\x0B"))
                               .raw(shape("\x0D"))
                               .raw("ok")
                               .raw(shape("\x0E"))
                               .raw(std::string(48, '\0'))
                               .entry(0, 17, RES_SHAPE, "S1")
                               .entry(17, 17, RES_SHAPE, "S2")
                               .entry(34, 17, RES_SHAPE, "S3")
                               .entry(51, 2, RES_DATA, "NOTE")
                               .entry(53, 17, RES_SHAPE, "S4")
                               .entry(70, 48, RES_DATA, "TypeFlags")
                               .freeEntries(9)
                               .u32(15);
    EXPECT_EQ(w.Read("vorlane.prf"), expected);
}

TEST(Compile, ScriptWithoutShapesWritesTheEmptyDirectoryOnly)
{
    Workspace w;
    Outcome run = w.Rsfc("; nothing here yet\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "\nSaving TypeFlags[-1]\n\n");
    // No TypeFlags entries at all: five free entries and the count, 114 bytes.
    EXPECT_EQ(w.Read("vorlane.prf"), Bytes().freeEntries(5).u32(5).str());
}

TEST(Compile, WhatTheFileCannotHoldIsReportedAndTheRestWritten)
{
    Workspace w;
    HeroFiles(w);
    w.Write("longname1.txt", "zz");
    w.Write("empty.dat", "");
    Outcome run = w.Rsfc("SHAPE ABCDEFGHIJKLM FRAME h2.spr\n"
                         "SHAPE ABCDEFGHIJKL FRAME h2.spr\n"
                         "STORE LONGNAME1.TXT\n"
                         "STORE EMPTY.DAT\n"
                         "PATH .\n" // ends the shape: the frames below have none to join
                         "FRAME h2.spr FRAME h1.spr\n");
    EXPECT_EQ(run.status, 1);
    // The shape left out is not listed as stored.
    EXPECT_EQ(run.out, "\nSHAPE ABCDEFGHIJKL (#1, 1 frames)\nSaving TypeFlags[1]\n\n");
    EXPECT_EQ(run.err, "ABCDEFGHIJKLM: name longer than 12 characters, not stored\n"
                       "LONGNAME1.TXT: name longer than 12 characters, not stored\n"
                       "EMPTY.DAT: empty file, not stored\n"
                       "2 frames without a SHAPE, not stored\n");
    // Twelve characters fit; the refused shape still has its TypeFlags entry.
    std::string expected = Bytes()
                               .u32(1)
                               .u32(8)
                               .i16(1)
                               .i16(1)
                               .i16(0)
                               .i16(0)
                               .raw("\x03")
                               .raw(std::string(24, '\0'))
                               .entry(0, 17, RES_SHAPE, "ABCDEFGHIJKL")
                               .entry(17, 24, RES_DATA, "TypeFlags")
                               .freeEntries(3)
                               .u32(5);
    EXPECT_EQ(w.Read("vorlane.prf"), expected);
}

TEST(Compile, NinetyNineFramesAndThousandTwentyFourShapesFit)
{
    Workspace w;
    HeroFiles(w);
    std::string script = "EXT SPR SHAPE S0\n";
    for (int i = 0; i < 99; i++)
        script += "FRAME H2\n";
    for (int i = 1; i < 1024; i++)
        script += "SHAPE S" + std::to_string(i) + " BOUND " + std::to_string(i) + " 0 0\n";
    Outcome run = w.Rsfc(script);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("SHAPE S0 (#0, 99 frames)\n"), std::string::npos);
    EXPECT_NE(run.out.find("SHAPE S1023 (#1023, 0 frames)\nSaving TypeFlags[1023]\n"), std::string::npos);

    Resource r(w.Path("vorlane.prf").c_str(), true);
    unsigned offset, size;
    r.DirInfo("S0", offset, size);
    EXPECT_EQ(size, 4u + 99 * 4 + 99 * 9);
    r.DirInfo("TypeFlags", offset, size);
    ASSERT_EQ(size, 1024u * 12);
    std::unique_ptr<char[]> flags(r.Get("TypeFlags"));
    TypeFlagEntry last;
    std::memcpy(&last, flags.get() + 1023 * 12, 12);
    EXPECT_EQ(last.x, 1023);
}

struct FatalCase {
    const char *what;
    std::vector<std::pair<std::string, std::string>> files;
    std::optional<std::string> script; // none: there is no "main.rsf"
    std::string where;                 // the line before the report, empty for none
    const char *module;
    std::string info;
    std::string text;
};

std::string Repeat(const std::string &s, int n)
{
    std::string out;
    while (n-- > 0)
        out += s;
    return out;
}

// Every failed run leaves "vorlane.prf" byte for byte as it was before, or absent when
// there was none.
TEST(Compile, FatalErrorsReportEndWithStatus255AndLeaveTheOldFile)
{
    const std::string noFile = "No such file or directory", tooLong = "File name too long";
    const std::string cantRead = "Can't read from resource file", syntax = "Syntax Error";
    const std::pair<std::string, std::string> h2{"h2.spr", SpriteFile(1, 1, "\x03")};
    const std::pair<std::string, std::string> notes{"notes.txt", "hi\n"};
    const std::pair<std::string, std::string> old{"vorlane.prf",
                                                  Bytes().raw("q").entry(0, 1, RES_DATA, "Q").u32(1)};
    const std::vector<FatalCase> cases = {
        {"no script", {}, std::nullopt, "", "rc.cpp", "main.rsf", noFile},
        {"no script beside an old file", {old}, std::nullopt, "", "rc.cpp", "main.rsf", noFile},
        {"a script that is a folder",
         {{"main.rsf/x", "x"}},
         std::nullopt,
         "",
         "rc.cpp",
         "main.rsf",
         "Is a directory"},
        {"unknown keyword after a stored file",
         {notes},
         "STORE notes.txt\nJUMP\n",
         "main.rsf:2: unknown keyword JUMP",
         "rc.cpp",
         "",
         syntax},
        {"an unknown keyword after comment lines",
         {},
         "# sprites\n; of the hero\n\nFOO\n",
         "main.rsf:4: unknown keyword FOO",
         "rc.cpp",
         "",
         syntax},
        {"an old file, items stored, then an unknown keyword",
         {old, notes, h2},
         "SHAPE A FRAME H2.SPR\nSTORE notes.txt\nSHAPE B\n\n  Foo 1\n",
         "main.rsf:5: unknown keyword FOO",
         "rc.cpp",
         "",
         syntax},
        {"numbers are not separated by commas",
         {},
         "SHAPE A OFFSET 5,6",
         "main.rsf:1: a number expected, not ','",
         "rc.cpp",
         "",
         syntax},
        {"a word where a number belongs",
         {},
         "BOUND 1 2\nX",
         "main.rsf:2: a number expected, not 'X'",
         "rc.cpp",
         "",
         syntax},
        {"a number at the end",
         {},
         "BOUND 1 2",
         "main.rsf:1: a number expected, not the end of the script",
         "rc.cpp",
         "",
         syntax},
        {"a number beyond 32 bits",
         {},
         "OFFSET 99999999999 0",
         "main.rsf:1: 99999999999: a number beyond 32 bits",
         "rc.cpp",
         "",
         syntax},
        {"a keyword without its argument",
         {},
         "SHAPE",
         "main.rsf:1: SHAPE wants its argument, not the end of the script",
         "rc.cpp",
         "",
         syntax},
        {"a name that starts with a NUL byte",
         {},
         std::string("SHAPE \0X", 9),
         "main.rsf:1: SHAPE wants its argument, not a NUL byte",
         "rc.cpp",
         "",
         syntax},
        {"missing frame file",
         {},
         "FRAME MISSING",
         "main.rsf:1: FRAME MISSING",
         "rc.cpp",
         "MISSING.",
         noFile},
        {"missing frame file named before the next shape",
         {old},
         "SHAPE A\nFRAME MISSING\n\nSHAPE B",
         "main.rsf:2: FRAME MISSING",
         "rc.cpp",
         "MISSING.",
         noFile},
        {"missing stored file",
         {},
         "STORE GONE.DAT",
         "main.rsf:1: STORE GONE.DAT",
         "rc.cpp",
         "GONE.DAT",
         noFile},
        {"stored folder",
         {{"gfx/x", "x"}},
         "STORE GFX",
         "main.rsf:1: STORE GFX",
         "rc.cpp",
         "GFX.",
         "Is a directory"},
        {"fewer pixels than the frame declares",
         {{"short.spr", SpriteFile(4, 4, "abc")}},
         "EXT SPR FRAME SHORT",
         "main.rsf:1: FRAME SHORT",
         "rc.cpp",
         "SHORT.SPR",
         cantRead},
        {"negative frame width",
         {{"neg.spr", SpriteFile(-1, 1, "x")}},
         "FRAME NEG.SPR",
         "main.rsf:1: FRAME NEG.SPR",
         "rc.cpp",
         "NEG.SPR",
         cantRead},
        {"frame file without its size",
         {{"stub.spr", "\x01"}},
         "FRAME STUB.SPR",
         "main.rsf:1: FRAME STUB.SPR",
         "rc.cpp",
         "STUB.SPR",
         cantRead},
        {"PATH over 59 characters",
         {},
         "PATH " + std::string(60, 'P'),
         "main.rsf:1: PATH " + std::string(60, 'P') + ": longer than 59 characters",
         "rc.cpp",
         std::string(60, 'P'),
         tooLong},
        {"EXT over 15 characters",
         {},
         "EXT " + std::string(16, 'E'),
         "main.rsf:1: EXT " + std::string(16, 'E') + ": longer than 15 characters",
         "rc.cpp",
         std::string(16, 'E'),
         tooLong},
        {"composed name over 103 characters",
         {},
         "PATH " + std::string(59, 'P') + " FRAME " + std::string(50, 'F'),
         "main.rsf:1: FRAME " + std::string(50, 'F'),
         "rc.cpp",
         std::string(59, 'P') + "\\" + std::string(50, 'F') + ".",
         tooLong},
        {"a hundredth frame",
         {h2},
         "SHAPE A\n" + Repeat("FRAME H2.SPR\n", 100),
         "main.rsf:101: FRAME H2.SPR: more than 99 frames in one shape",
         "rc.cpp",
         "",
         "Bad Frame number (of Shape)"},
        {"a 1025th shape",
         {},
         Repeat("SHAPE S\n", 1025),
         "main.rsf:1025: SHAPE S: more than 1024 shapes",
         "rc.cpp",
         "",
         "Bound Stack Overflow"},
        {"resource file too short for its count",
         {{"vorlane.prf", "abc"}},
         "",
         "vorlane.prf is not a resource file: 3 bytes, too few to end in an entry count",
         "createrf.cpp",
         "vorlane.prf",
         cantRead},
        {"directory larger than the file",
         {{"vorlane.prf", Bytes().raw("xyz").u32(1)}},
         "",
         "vorlane.prf is not a resource file: its last 4 bytes count 1 directory entries of 22 bytes, more "
         "than "
         "its 7 bytes hold",
         "createrf.cpp",
         "vorlane.prf",
         cantRead},
        {"count beyond 32-bit sizes",
         {{"vorlane.prf", Bytes().u32(0xFFFFFFFF)}},
         "",
         "vorlane.prf is not a resource file: its last 4 bytes count 4294967295 directory entries of 22 "
         "bytes, "
         "more than its 4 bytes hold",
         "createrf.cpp",
         "vorlane.prf",
         cantRead},
        {"an item outside the data",
         {{"vorlane.prf", Bytes().raw("ab").entry(1, 5, RES_DATA, "AB").u32(1)}},
         "",
         "vorlane.prf is a damaged resource file: entry 0 (AB) lies at bytes 1 to 6, past the end of the "
         "data at 2",
         "createrf.cpp",
         "vorlane.prf",
         cantRead},
        {"a resource file that is a folder",
         {{"vorlane.prf/x", "x"}},
         "",
         "",
         "createrf.cpp",
         "vorlane.prf",
         "Is a directory"},
    };
    for (const FatalCase &c : cases) {
        SCOPED_TRACE(c.what);
        Workspace w;
        std::optional<std::string> before;
        for (const auto &[name, bytes] : c.files) {
            w.Write(name, bytes);
            if (name == "vorlane.prf")
                before = bytes;
        }
        Outcome run = c.script ? w.Rsfc(*c.script) : w.Start(RSFC_EXE);
        EXPECT_EQ(run.status, 255);
        std::string where = c.where.empty() ? "" : Quote(c.where) + "\n";
        EXPECT_TRUE(std::regex_match(run.err, std::regex(where + ReportPattern(c.module, c.info, c.text))))
            << run.err;
        if (before) {
            EXPECT_EQ(w.Read("vorlane.prf"), *before);
        } else if (!w.Exists("vorlane.prf/x")) {
            EXPECT_FALSE(w.Exists("vorlane.prf"));
        }
        // Nothing of the run is left beside it.
        size_t files = 0;
        for (const auto &entry : std::filesystem::directory_iterator(w.Path("")))
            files += entry.path().filename().string()[0] == '.';
        EXPECT_EQ(files, 0u);
    }
}

// A disk that runs out of room while the items are written, and a folder that cannot be
// written: the run fails and the old file keeps its bytes, with nothing left beside it.
TEST(Compile, FailedWritesLeaveTheOldFile)
{
    using testshell::Quote;
    const std::string old = Bytes().raw("q").entry(0, 1, RES_DATA, "Q").freeEntries(4).u32(5);
    const std::vector<std::pair<std::string, std::string>> files = {
        {"main.rsf", "STORE big.dat\n"}, {"big.dat", std::string(3000, 'b')}, {"vorlane.prf", old}};
    Workspace w; // for the report, which must not meet the full disk
    auto run = [&](const std::string &folder, const std::string &prefix) {
        int status = std::system(("cd " + Quote(folder) + " && " + prefix + Quote(RSFC_EXE) +
                                  " >/dev/null 2>" + Quote(w.Path("err").string()))
                                     .c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    for (testdisk::Kind kind : testdisk::Kinds()) {
        SCOPED_TRACE(testdisk::KindName(kind));
        testdisk::FullDisk disk(kind);
        ASSERT_TRUE(disk.ok());
        for (const auto &[name, bytes] : files)
            std::ofstream(disk.Path(name), std::ios::binary) << bytes;
        EXPECT_EQ(run(disk.Path(""), disk.Prefix()), 255);
        EXPECT_NE(w.Read("err").find(std::string("vorlane.prf: ") + std::strerror(disk.Reason())),
                  std::string::npos)
            << w.Read("err");
        EXPECT_EQ(w.Read(disk.Path("vorlane.prf")), old);
        EXPECT_EQ(disk.Files().size(), files.size());
    }
    testdisk::ReadOnlyFolder locked(files);
    ASSERT_TRUE(locked.ok());
    EXPECT_EQ(run(locked.Path(""), ""), 255);
    EXPECT_NE(w.Read("err").find(std::string("vorlane.prf: ") + std::strerror(locked.Reason())),
              std::string::npos)
        << w.Read("err");
    EXPECT_EQ(w.Read(locked.Path("vorlane.prf")), old);
    EXPECT_EQ(locked.Names().size(), files.size());
}

TEST(Compile, AnyArgumentAsksForTheUsageAndWritesNothing)
{
    for (const char *argument : {"--help", "-h", "main.rsf"}) {
        SCOPED_TRACE(argument);
        Workspace w;
        HeroFiles(w);
        w.Write("main.rsf", kHeroScript);
        Outcome run = w.Start(RSFC_EXE, {argument});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("usage: rsfc\n"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("main.rsf"), std::string::npos);
        EXPECT_FALSE(w.Exists("vorlane.prf"));
    }
}

TEST(Compile, EmptyFileLeftByAnOlderFailedRunIsFilledByTheNext)
{
    Workspace w;
    w.Write("vorlane.prf", "");
    HeroFiles(w);
    ASSERT_EQ(w.Rsfc(kHeroScript).status, 0);
    EXPECT_EQ(w.Read("vorlane.prf").size(), 102u + 5 * 22 + 4);
}

// What the game gets back through the reading side.
TEST(Compile, RoundTripThroughTheReadingSide)
{
    Workspace w;
    HeroFiles(w);
    ASSERT_EQ(w.Rsfc(kHeroScript).status, 0);
    Resource r(w.Path("vorlane.prf").c_str(), true);

    EXPECT_EQ(r.GetShapeHandle("hero"), 1);
    EXPECT_TRUE(r.IsShape(1));
    EXPECT_FALSE(r.IsShape(0));
    EXPECT_FALSE(r.IsShape(4000));
    unsigned offset = 0, size = 0, handle = 0;
    EXPECT_TRUE(r.ShapeInfo("Imp", offset, size, handle));
    EXPECT_EQ(offset, 48u);
    EXPECT_EQ(size, 30u);
    EXPECT_EQ(handle, 2u);

    BITMAP **hero = r.LoadShape(1);
    ASSERT_EQ(uintptr_t(hero[0]), 3u);
    struct Frame {
        int width, height, x, y;
        std::string pixels;
    };
    const Frame frames[] = {{2, 1, 3, 4, "\x01\x02"}, {1, 1, -1, -2, "\x03"}, {2, 1, 3, 4, "\x01\x02"}};
    for (int i = 0; i < 3; i++) {
        BITMAP *f = hero[i + 1];
        // Records may lie at odd offsets: the fields are read by value.
        int width = f->width, height = f->height, x = f->x, y = f->y;
        EXPECT_EQ(width, frames[i].width);
        EXPECT_EQ(height, frames[i].height);
        EXPECT_EQ(x, frames[i].x);
        EXPECT_EQ(y, frames[i].y);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(f->Pixels()), frames[i].pixels.size()),
                  frames[i].pixels);
    }
    EXPECT_EQ(r.LoadShape(1), hero);

    std::unique_ptr<char[]> notes(r.Get("notes.txt"));
    EXPECT_EQ(std::string(notes.get(), 3), "hi\n");
    std::unique_ptr<char[]> flags(r.Get("TYPEFLAGS"));
    EXPECT_EQ(std::string(flags.get(), 24),
              Bytes().u32(10).u32(uint32_t(-20)).u32(30).u32(0).u32(0).u32(0).str());
}

} // namespace
