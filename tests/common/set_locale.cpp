// Linked into every test binary: take the locale from the environment, as the GUI toolkit does,
// so that running the tests under LC_ALL=de_DE.UTF-8 or tr_TR.UTF-8 checks locale independence.
#include <clocale>

namespace {
struct SetLocaleFromEnvironment {
    SetLocaleFromEnvironment() { std::setlocale(LC_ALL, ""); }
} set_locale_from_environment;
}  // namespace
