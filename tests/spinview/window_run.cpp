// spinview in a real window: the SDL back end of the emulated PC on a virtual X server,
// keys from the script and from the X server, the window's picture taken with ImageMagick.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

bool OnPath(const char *tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Slurp(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An X server of its own on a free display number; 0 when none could be started.
pid_t StartXvfb(int &display) {
  for (display = 120 + getpid() % 200; display < 500; ++display) {
    if (fs::exists("/tmp/.X" + std::to_string(display) + "-lock") ||
        fs::exists("/tmp/.X11-unix/X" + std::to_string(display)))
      continue;
    pid_t pid = fork();
    if (pid == 0) {
      std::string name = ":" + std::to_string(display);
      int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1), dup2(devnull, 2);
      execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "800x600x24", "-br", "-nolisten", "tcp", nullptr);
      _exit(127);
    }
    for (int i = 0; i < 100; ++i) {
      if (fs::exists("/tmp/.X11-unix/X" + std::to_string(display))) return pid;
      int status;
      if (waitpid(pid, &status, WNOHANG) == pid) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  return 0;
}

}  // namespace

TEST(WindowRun, TheModelSpinsInAWindowUntilEscIsPressedThere) {
  if (!OnPath("Xvfb") || !OnPath("import") || !OnPath("xdotool"))
    GTEST_SKIP() << "Xvfb, ImageMagick or xdotool is missing";
  fs::path dir = fs::temp_directory_path() / ("spinview-window-" + std::to_string(getpid()));
  fs::create_directories(dir);
  int display;
  pid_t xvfb = StartXvfb(display);
  ASSERT_NE(xvfb, 0) << "no display for Xvfb";
  std::string x = "DISPLAY=:" + std::to_string(display) + " ";

  // Standard input is no terminal, so the prompt's key wait passes at once; the script
  // sets the model turning, and the Esc comes from the X server.
  std::string command = "cd '" GFX_BINARY_DIR "/assets' && env -u PC_SNAPSHOT " + x +
                        "PC_VIDEO=sdl PC_SCALE=2 PC_MAX_FRAMES=0 PC_KEYS='X*2 Y*3' timeout 120 '" GFX_BINARY_DIR
                        "/apps/spinview/spinview' torus.asc </dev/null 2>'" + (dir / "err.txt").string() + "'";
  FILE *program = popen(command.c_str(), "r");
  ASSERT_NE(program, nullptr);

  // The window: 640 x 400 on the 800 x 600 screen, the frame's grey background around a
  // model of other colours.
  std::string shot = (dir / "shot.rgb").string();
  size_t background = 0, model = 0;
  for (int attempt = 0; attempt < 60 && (background < 100000 || model < 5000); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::system((x + "import -window root -depth 8 rgb:'" + shot + "' 2>/dev/null").c_str());
    std::string pixels = Slurp(shot);
    ASSERT_EQ(pixels.size(), 800u * 600 * 3);
    background = model = 0;
    for (size_t i = 0; i < pixels.size(); i += 3) {
      unsigned char r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
      if (r == 130 && g == 130 && b == 130)
        ++background;
      else if (r == g && g == b && r != 0)
        ++model;  // grey levels of the palette, but not the X server's black
    }
  }
  std::system((x + "import -window root '" + (dir / "shot.png").string() + "' 2>/dev/null").c_str());
  EXPECT_GT(background, 100000u);
  EXPECT_GT(model, 5000u);

  // The program polls the key table once a frame, so a tap shorter than a frame can pass
  // unseen (a slow sanitizer build under load draws a frame in a tenth of a second or more):
  // hold Esc down until the program has gone, then let it go.
  std::system((x + "timeout 60 xdotool search --sync --onlyvisible --name spinview windowfocus --sync "
                   "keydown Escape >/dev/null 2>&1")
                  .c_str());
  std::string out;
  char line[256];
  while (fgets(line, sizeof line, program)) out += line;
  int status = pclose(program);
  std::system((x + "xdotool keyup Escape >/dev/null 2>&1").c_str());
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  EXPECT_NE(out.find("\nPress any key to continue and ESC to terminate...\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" frames per second.\n"), std::string::npos) << out << Slurp(dir / "err.txt");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Slurp(dir / "err.txt");
  if (!HasFailure()) fs::remove_all(dir);
}
