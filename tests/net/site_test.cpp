/*
 * Tests where the site address and name come from: built-in defaults when the variables are unset
 * or empty, QUORVI_SITE_URL and QUORVI_SITE_NAME otherwise. MakeSiteUrl appends a path to the site
 * URL with trailing slashes trimmed. EnvGuard saves both variables first and puts them back when
 * the test ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "net/net_peers.h"
#include "net/phttpclient.h"
#include "net/psiteconfig.h"

namespace {

using qvnet::Narrow;

// Restores one environment variable when the test ends.
struct EnvGuard {
    const char* name;
    std::string old;
    bool had;
    // The value is copied at once, since a later setenv may invalidate the pointer getenv
    // returned.
    explicit EnvGuard(const char* n) : name(n) {
        const char* v = std::getenv(n);
        had = v != nullptr;
        if (had) old = v;
    }
    // Puts back the saved value, or removes the variable if it did not exist.
    ~EnvGuard() {
        if (had) {
            setenv(name, old.c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
};

TEST(SiteConfig, DefaultsAndEnvironment) {
    EnvGuard url("QUORVI_SITE_URL"), name("QUORVI_SITE_NAME");
    unsetenv("QUORVI_SITE_URL");
    unsetenv("QUORVI_SITE_NAME");
    // The built-in site is a plain-HTTP address that the client accepts, without a trailing "/".
    PString scheme, host, path, user, password;
    int port = 0;
    ASSERT_TRUE(ParseUrl(MakeSiteUrl(u"/upload.php"), scheme, host, port, path, user, password));
    EXPECT_EQ(Narrow(scheme), "http");
    EXPECT_EQ(port, 80);
    EXPECT_EQ(Narrow(path), "/upload.php");
    EXPECT_FALSE(GetSiteName().IsEmpty());

    // Both trailing slashes must go, so that "/tos.php" joins without a doubled slash.
    setenv("QUORVI_SITE_URL", "http://127.0.0.1:8081/site//", 1);
    setenv("QUORVI_SITE_NAME", "Loopback Site", 1);
    EXPECT_EQ(Narrow(GetSiteUrl()), "http://127.0.0.1:8081/site");
    EXPECT_EQ(Narrow(MakeSiteUrl(u"/tos.php")), "http://127.0.0.1:8081/site/tos.php");
    EXPECT_EQ(Narrow(GetSiteName()), "Loopback Site");

    // An empty variable counts as unset.
    setenv("QUORVI_SITE_NAME", "", 1);
    unsetenv("QUORVI_SITE_URL");
    EXPECT_FALSE(GetSiteName().IsEmpty());
    EXPECT_NE(Narrow(GetSiteUrl()).find("http://"), std::string::npos);
}

}  // namespace
