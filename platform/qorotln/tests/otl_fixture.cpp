// The query composer's fixture database as the tests see it.
#include "otl_fixture.h"

#include <sstream>

#include "otl_describe.h"

namespace {

// Serves the built-in text either whole, with its password markers filled in, or cut down to one
// outline block, whose lines otlDescribeOutline turns into a document.
const char kFixture[] =
#include "otl_fixture_text.inc"
    ;

void replaceAll(std::string &text, const std::string &from, const std::string &to) {
  // Resumes after the inserted text, so a password containing the marker is not expanded again and
  // the loop ends.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

std::string otlFixtureText(const char *adminPassword, const char *readerPassword) {
  std::string text = kFixture;
  replaceAll(text, "@ADMINPASSWORD@", adminPassword);
  replaceAll(text, "@READERPASSWORD@", readerPassword);
  return text;
}

std::vector<std::string> otlFixtureOutlineLines(const char *application, const char *database, const char *name) {
  std::istringstream in(kFixture);
  std::string line, head = std::string("outline ") + application + " " + database + " " + name;
  std::vector<std::string> lines;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    std::string text = start == std::string::npos ? "" : line.substr(start);
    if (!inside) {
      // The whole trimmed line must equal the header; trailing blanks would prevent a match.
      inside = text == head;
    } else if (text == "end") {
      break;
    } else {
      // Keeps the indentation; only the trimmed copy is compared with "end".
      lines.push_back(line);
    }
  }
  // Empty when no header matched.
  return lines;
}

OutlineDocument *otlFixtureOutline() {
  OutlineDocument *doc = nullptr;
  std::string error;
  if (!otlDescribeOutline(otlFixtureOutlineLines("Finance", "Plan", "Plan"), "Plan", &doc, &error)) return nullptr;
  return doc;
}
