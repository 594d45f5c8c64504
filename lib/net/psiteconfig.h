#pragma once
// The web site the editor publishes to: its display name (shown in dialogs and texts) and its plain-HTTP
// base address (the base of "/download.php", "/upload.php" and "/tos.php"). The environment variables
// QUORVI_SITE_URL and QUORVI_SITE_NAME point the editor at another site (the tests use a loopback one).
#include <cstdint>

#include "base/pstring.h"

// The largest reply body accepted from the site (its replies are short XML documents).
constexpr uint64_t PSITE_REPLY_BODY_CAP = 1024 * 1024;

// The site's display name: QUORVI_SITE_NAME, else the built-in name.
PString GetSiteName();
// The site's base address without a trailing "/": QUORVI_SITE_URL, else the built-in address.
PString GetSiteUrl();
// The base address followed by path (which starts with "/").
PString MakeSiteUrl(const char16_t* path);
