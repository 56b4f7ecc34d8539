#include "platform/sys/Shell.h"
#include "platform/sys/support/SysTestSupport.h"
#include "support/ScopedEnv.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

TEST(ShellOpenURL, OnlyWebAndFileAddressesAreOpenable) {
    struct {
        const char* Address;
        bool Openable;
    } cases[] = {
        {"https://example.org/help?id=3", true},
        {"HTTP://EXAMPLE.ORG", true},
        {"file:///usr/share/doc/index.html", true},
        {"File:/tmp/x", true},
        {"", false},
        {"example.org", false},
        {"mailto:someone@example.org", false},
        {"javascript:alert(1)", false},
        {"/etc/passwd", false},
        {"--help", false},
        {"ftp://example.org", false},
        {"smb://server/share", false},
        {" https://example.org", false},
        {"https://example.org/\nsecond line", false},
        {"http:", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(IsOpenableAddress(c.Address), c.Openable) << c.Address;
}

TEST(ShellOpenURL, HandsTheAddressToTheOpenerAsOneArgument) {
    TScratchDir tools;
    String log = tools / "args";
    // The opener records its arguments, one per line, then ends.
    WriteExecutable(tools / "xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                            log + ".part' && mv '" + log + ".part' '" + log + "'\n");
    TScopedEnv env("TOLVIX_TOOL_PATH", tools.Path());
    const String address = "https://example.org/a b;$(touch x)&c='d'";
    ASSERT_TRUE(ShellOpenURL(address));
    // The caller is not made to wait; the file appears once the opener has run.
    for (int i = 0; i < 1000 && !Exists(log); ++i)
        ::usleep(10000);
    EXPECT_EQ(ReadTestFile(log), address + "\n");
    EXPECT_FALSE(ShellOpenURL("mailto:x@example.org"));
}

TEST(ShellOpenURL, MissingOpenerIsReported) {
    TScratchDir empty;
    TScopedEnv tools("TOLVIX_TOOL_PATH", empty.Path());
    TScopedEnv path("PATH", empty.Path());
    EXPECT_FALSE(ShellOpenURL("https://example.org"));
}
