// The option scan, driven through the argument store as main drives it.

#include "spinview.h"

#include "system/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Options {
  int32_t zoom = 200;
  double distance = 500.0;
  int32_t mode = 1;
  int32_t scale = 1;
  int32_t help = 0;
  std::string file;
};

Options Scan(std::vector<std::string> args) {
  ZoomFactor = 200;
  ObjectDistance = 500.0;
  DisplayMode = 1;
  ZoomScale = 1;
  HelpRequested = 0;
  ObjectFileName[0] = '\0';

  args.insert(args.begin(), "spinview");
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  INPUT::ProcessArgs(static_cast<int>(argv.size()), argv.data());
  ProcessArgs();
  return {ZoomFactor, ObjectDistance, DisplayMode, ZoomScale, HelpRequested, ObjectFileName};
}

}  // namespace

TEST(Options, EachOptionAndItsValue) {
  struct Case {
    std::vector<std::string> args;
    Options expected;
  } cases[] = {
      {{"model.asc"}, {.file = "model.asc"}},
      {{"/vsvga", "m.asc"}, {.mode = 2, .scale = 2, .file = "m.asc"}},
      {{"/VSvGa"}, {.mode = 2, .scale = 2}},
      {{"/v"}, {}},
      {{"/vga"}, {}},
      {{"/vSVGAX"}, {}},
      {{"/z0"}, {.zoom = 0}},
      {{"/Z300"}, {.zoom = 300}},
      {{"/z300"}, {.zoom = 300}},
      {{"/z-40abc"}, {.zoom = -40}},
      {{"/zabc"}, {.zoom = 0}},
      {{"/z99999999999"}, {.zoom = 2147483647}},  // held to 32 bits
      {{"/z-99999999999"}, {.zoom = -2147483647 - 1}},
      {{"/d"}, {.distance = 0.0}},
      {{"/d800"}, {.distance = 800.0}},
      {{"/D-12.5e1"}, {.distance = -125.0}},
      {{"/h"}, {.help = 1}},
      {{"/H", "model.asc"}, {.help = 1, .file = "model.asc"}},
      {{"/x", "/", "/q7"}, {}},
      {{"first.asc", "second.asc"}, {.file = "second.asc"}},
      {{"/z100", "a.asc", "/d50", "/z150", "/vsvga"}, {.zoom = 150, .distance = 50.0, .mode = 2, .scale = 2, .file = "a.asc"}},
      {{std::string(200, 'n')}, {.file = std::string(127, 'n')}},  // cut to the 128-byte buffer
  };
  for (const Case &c : cases) {
    std::string line;
    for (const std::string &a : c.args) line += a + ' ';
    Options got = Scan(c.args);
    EXPECT_EQ(got.zoom, c.expected.zoom) << line;
    EXPECT_EQ(got.distance, c.expected.distance) << line;
    EXPECT_EQ(got.mode, c.expected.mode) << line;
    EXPECT_EQ(got.scale, c.expected.scale) << line;
    EXPECT_EQ(got.help, c.expected.help) << line;
    EXPECT_EQ(got.file, c.expected.file) << line;
  }
}
