// Reading the update server's answer member by member.

#include "update/UpdateResponse.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdateResponseTest, ReadsMembersInOrderAndStopsAtTheFirstBadOne) {
    struct {
        const char* Name;
        const char* Text;
        bool Complete;
        Integer Build;
        bool Force;
        const char* Blog;
        const char* Url;
        const char* Info;
    } cases[] = {
        {"offer",
         R"({"stopped":0,"build":25,"forceupdate":1,"blog_url":"https://b","url":"https://d","update_info":"a\nb"})",
         true, 25, true, "https://b", "https://d", "a\nb"},
        {"no offer keeps the build", R"({"stopped":1,"build":99,"blog_url":"","url":"","update_info":""})",
         true, 24, false, "", "", ""},
        {"forceupdate other than 1",
         R"({"stopped":0,"build":25,"forceupdate":2,"blog_url":"","url":"u","update_info":""})", true, 25,
         false, "", "u", ""},
        {"integral float build", R"({"stopped":0,"build":25.0,"blog_url":"","url":"","update_info":""})",
         true, 25, false, "", "", ""},
        {"no url: blog read, rest kept",
         R"({"stopped":0,"build":25,"blog_url":"https://b","update_info":"x"})", false, 25, false,
         "https://b", "old", "old"},
        {"no blog_url: nothing after it", R"({"stopped":0,"build":25,"url":"https://d","update_info":"x"})",
         false, 25, false, "old", "old", "old"},
        {"url not a string", R"({"stopped":0,"build":25,"blog_url":"","url":7,"update_info":""})", false, 25,
         false, "", "old", "old"},
        {"no stopped", R"({"build":25,"blog_url":"","url":"u","update_info":""})", false, 24, false, "old",
         "old", "old"},
        {"stopped 0 without build", R"({"stopped":0,"blog_url":"","url":"u","update_info":""})", false, 24,
         false, "old", "old", "old"},
        {"build out of range", R"({"stopped":0,"build":1e300,"blog_url":"","url":"u","update_info":""})",
         false, 24, false, "old", "old", "old"},
        {"build too big an integer",
         R"({"stopped":0,"build":4294967297,"blog_url":"","url":"u","update_info":""})", false, 24, false,
         "old", "old", "old"},
        {"stopped as text", R"({"stopped":"0","build":25,"blog_url":"","url":"u","update_info":""})", false,
         24, false, "old", "old", "old"},
        {"not JSON", "<html>502 Bad Gateway</html>", false, 24, false, "old", "old", "old"},
        {"not an object", R"([{"stopped":0,"build":25}])", false, 24, false, "old", "old", "old"},
        {"truncated", R"({"stopped":0,"build":25,"url":"ht)", false, 24, false, "old", "old", "old"},
    };
    for (const auto& c : cases) {
        TUpdateResponse r;
        r.CurBuild = 24;
        r.BlogUrl = r.DownLoadUrl = r.UpdateInfo = "old";
        EXPECT_EQ(ReadUpdateResponse(c.Text, r), c.Complete) << c.Name;
        EXPECT_EQ(r.CurBuild, c.Build) << c.Name;
        EXPECT_EQ(r.ForceUpdate, c.Force) << c.Name;
        EXPECT_EQ(r.BlogUrl, c.Blog) << c.Name;
        EXPECT_EQ(r.DownLoadUrl, c.Url) << c.Name;
        EXPECT_EQ(r.UpdateInfo, c.Info) << c.Name;
    }
}

} // namespace
