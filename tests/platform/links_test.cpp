// Web links: only plain http and https addresses reach the opener, as one whole argument; with
// no opener (headless) or links off they are only logged.
#include <gtest/gtest.h>

#include "px/application.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

TEST(Links, OnlyPlainWebAddressesReachTheOpener) {
  engine::LogCapture log;
  engine::EngineConfig config;
  config.headless = true;
  config.openLinks = true;
  engine::Engine engine(config);
  std::vector<std::string> opened;
  engine.SetLinkOpener([&](const std::string& url) {
    opened.push_back(url);
    return url.find("fails") == std::string::npos;
  });
  struct Case {
    const char* url;
    bool opens;
  };
  for (const Case& c : {Case{"https://example.org/game?id=1&x=2", true}, Case{"HTTP://example.org", true},
                        Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                        Case{"https://example.org/a b", false}, Case{"https://example.org/;rm -rf ~", false},
                        Case{"http://", false}}) {
    const std::size_t before = opened.size();
    EXPECT_EQ(engine.OpenLink(c.url), c.opens) << c.url;
    EXPECT_EQ(opened.size() - before, c.opens ? 1u : 0u) << c.url;
    if (c.opens) {
      EXPECT_EQ(opened.back(), c.url);
    }
  }
  EXPECT_FALSE(engine.OpenLink("https://example.org/fails"));
  EXPECT_TRUE(log.Contains("could not open the link https://example.org/fails"));

  engine.SetLinkOpener({});  // the window is gone: logged, not opened
  const std::size_t before = opened.size();
  EXPECT_TRUE(engine.OpenLink("https://example.org/later"));
  EXPECT_EQ(opened.size(), before);
  EXPECT_TRUE(log.Contains("open link: https://example.org/later"));
}

}  // namespace
}  // namespace px::test
