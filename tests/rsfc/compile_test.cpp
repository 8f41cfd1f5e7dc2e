// rsfc run as a user runs it: a "main.rsf" and frame files in an empty folder, the
// program started there, "vorlane.prf", the console and the exit status checked.
#include "workspace.h"

#include "resource/resource.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(run.out, "\nSHAPE ABCDEFGHIJKLM (#0, 1 frames)\nSHAPE ABCDEFGHIJKL (#1, 1 frames)\n"
                       "Saving TypeFlags[1]\n\n");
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
    const char *module;
    std::string info;
    std::string text;
    std::optional<std::string> left; // what "vorlane.prf" holds afterwards, when checked
};

std::string Repeat(const std::string &s, int n)
{
    std::string out;
    while (n-- > 0)
        out += s;
    return out;
}

TEST(Compile, FatalErrorsReportAndEndWithStatus255)
{
    const std::string noFile = "No such file or directory", tooLong = "File name too long";
    const std::string cantRead = "Can't read from resource file", syntax = "Syntax Error";
    const std::pair<std::string, std::string> h2{"h2.spr", SpriteFile(1, 1, "\x03")};
    const std::vector<FatalCase> cases = {
        {"no script", {}, std::nullopt, "rc.cpp", "main.rsf", noFile, ""},
        {"unknown keyword after a stored file",
         {{"notes.txt", "hi\n"}},
         "STORE notes.txt\nJUMP\n",
         "rc.cpp",
         "",
         syntax,
         "hi\n"},
        {"numbers are not separated by commas", {}, "SHAPE A OFFSET 5,6", "rc.cpp", "", syntax, ""},
        {"a word where a number belongs", {}, "BOUND 1 2 X", "rc.cpp", "", syntax, ""},
        {"a number beyond 32 bits", {}, "OFFSET 99999999999 0", "rc.cpp", "", syntax, ""},
        {"a keyword without its argument", {}, "SHAPE", "rc.cpp", "", syntax, ""},
        {"a name that starts with a NUL byte", {}, std::string("SHAPE \0X", 9), "rc.cpp", "", syntax, ""},
        {"missing frame file", {}, "FRAME MISSING", "rc.cpp", "MISSING.", noFile, ""},
        {"missing stored file", {}, "STORE GONE.DAT", "rc.cpp", "GONE.DAT", noFile, ""},
        {"stored folder", {{"gfx/x", "x"}}, "STORE GFX", "rc.cpp", "GFX.", "Is a directory", ""},
        {"fewer pixels than the frame declares",
         {{"short.spr", SpriteFile(4, 4, "abc")}},
         "EXT SPR FRAME SHORT",
         "rc.cpp",
         "SHORT.SPR",
         cantRead,
         ""},
        {"negative frame width",
         {{"neg.spr", SpriteFile(-1, 1, "x")}},
         "FRAME NEG.SPR",
         "rc.cpp",
         "NEG.SPR",
         cantRead,
         ""},
        {"frame file without its size",
         {{"stub.spr", "\x01"}},
         "FRAME STUB.SPR",
         "rc.cpp",
         "STUB.SPR",
         cantRead,
         ""},
        {"PATH over 59 characters",
         {},
         "PATH " + std::string(60, 'P'),
         "rc.cpp",
         std::string(60, 'P'),
         tooLong,
         ""},
        {"EXT over 15 characters",
         {},
         "EXT " + std::string(16, 'E'),
         "rc.cpp",
         std::string(16, 'E'),
         tooLong,
         ""},
        {"composed name over 103 characters",
         {},
         "PATH " + std::string(59, 'P') + " FRAME " + std::string(50, 'F'),
         "rc.cpp",
         std::string(59, 'P') + "\\" + std::string(50, 'F') + ".",
         tooLong,
         ""},
        {"a hundredth frame",
         {h2},
         "SHAPE A\n" + Repeat("FRAME H2.SPR\n", 100),
         "rc.cpp",
         "",
         "Bad Frame number (of Shape)",
         ""},
        {"a 1025th shape", {}, Repeat("SHAPE S\n", 1025), "rc.cpp", "", "Bound Stack Overflow", std::nullopt},
        {"resource file too short for its count",
         {{"vorlane.prf", "abc"}},
         "",
         "createrf.cpp",
         "vorlane.prf",
         cantRead,
         "abc"},
        {"directory larger than the file",
         {{"vorlane.prf", Bytes().raw("xyz").u32(1)}},
         "",
         "createrf.cpp",
         "vorlane.prf",
         cantRead,
         std::nullopt},
        {"count beyond 32-bit sizes",
         {{"vorlane.prf", Bytes().u32(0xFFFFFFFF)}},
         "",
         "createrf.cpp",
         "vorlane.prf",
         cantRead,
         std::nullopt},
    };
    for (const FatalCase &c : cases) {
        SCOPED_TRACE(c.what);
        Workspace w;
        for (const auto &[name, bytes] : c.files)
            w.Write(name, bytes);
        Outcome run = c.script ? w.Rsfc(*c.script) : w.Start(RSFC_EXE);
        EXPECT_EQ(run.status, 255);
        EXPECT_TRUE(std::regex_match(run.err, std::regex(ReportPattern(c.module, c.info, c.text))))
            << run.err;
        if (c.left) {
            EXPECT_EQ(w.Read("vorlane.prf"), *c.left);
        }
    }
}

TEST(Compile, EmptyFileLeftByAFailedRunIsFilledByTheNext)
{
    Workspace w;
    ASSERT_EQ(w.Start(RSFC_EXE).status, 255); // no script yet
    ASSERT_TRUE(w.Exists("vorlane.prf"));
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
