// The window and sound live in a module the program loads only for a window: a headless run
// loads none of the desktop's libraries, and a program without its module says so plainly.
#include <gtest/gtest.h>

#include "play_helpers.h"

namespace px::test::e2e {
namespace {

TEST(DesktopModule, AHeadlessRunLoadsNoDesktopLibrary) {
  TempDir dir;
  // The dynamic linker names every library it opens, dlopen()ed ones too.
  const Outcome run = Shell("LD_DEBUG=files " + Game() + " --headless --frames 3 --data-dir '" + dir.Path() + "'");
  ASSERT_EQ(run.status, 0) << run.Tail();
  ASSERT_NE(run.output.find("libstdc++"), std::string::npos) << "the linker's trace is missing:\n" << run.Tail();
  for (const char* lib : {"libSDL2", "libX11", "libpulse", "libepoxy", "libGL", "paddock-desktop"})
    EXPECT_EQ(run.output.find(lib), std::string::npos) << lib << " was loaded";
}

TEST(DesktopModule, AProgramWithoutItsModuleSaysSoForAWindowAndStillPlaysHeadless) {
  TempDir dir;
  const std::string lone = dir.File("paddock");
  ASSERT_EQ(Shell("cp " + Game() + " '" + lone + "'").status, 0);
  const Outcome window = Shell("'" + lone + "' --frames 1 --data-dir '" + dir.File("data") + "'");
  EXPECT_EQ(window.status, 1) << window.output;
  EXPECT_NE(window.output.find("no window module"), std::string::npos) << window.output;
  EXPECT_NE(window.output.find("--headless"), std::string::npos) << window.output;
  EXPECT_EQ(Shell("'" + lone + "' --headless --frames 1 --data-dir '" + dir.File("data") + "'").status, 0);
}

}  // namespace
}  // namespace px::test::e2e
