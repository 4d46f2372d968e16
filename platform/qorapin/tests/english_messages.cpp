// Linked into the tests of the server's portable readers, which compare the texts of their
// refusals: the texts are the English ones whatever the code page of the test's process.
#include "qor_messages.h"

namespace {
[[maybe_unused]] const bool kEnglishMessages = (qor::setMessageLanguage(0), true);
}  // namespace
