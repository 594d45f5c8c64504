/*
 * Gives the site's display name and base URL, each read from an environment variable when that
 * variable is set and non-empty, and otherwise taken from a built-in value. MakeSiteUrl joins the
 * base URL, with trailing slashes removed, to a path.
 */
#include "net/psiteconfig.h"

#include <cstdlib>

namespace {

const char16_t kDefaultSiteName[] = u"quorvi.com";
const char16_t kDefaultSiteUrl[] = u"http://www.quorvi.com";

PString FromEnvironment(const char* name, const char16_t* fallback) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset.
    if (value && *value) return Utf8ToWide(value);
    return PString(fallback);
}

}  // namespace

PString GetSiteName() { return FromEnvironment("QUORVI_SITE_NAME", kDefaultSiteName); }

PString GetSiteUrl() {
    PString url = FromEnvironment("QUORVI_SITE_URL", kDefaultSiteUrl);
    while (url.EndsWith(u'/')) url.RemoveLast(1);
    return url;
}

PString MakeSiteUrl(const char16_t* path) {
    PString url = GetSiteUrl();
    url += path;
    return url;
}
