// Benchmark: the structure text and an alias table exported, and an alias imported for every
// member, in generated outlines of 10^5 and 10^6 members. The import looks members up in the
// name index and aliases in an index of the table, so every column should grow linearly.
// --quick: 10^4 members.
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <string>

#include "bench_quick.h"
#include "out_testgen.h"
#include "out_textfile.h"
#include "out_walk.h"

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

OutAliasImportUi quietUi(uint32_t *messages) {
  OutAliasImportUi ui;
  ui.context = messages;
  ui.askTableName = [](void *, std::string *name) {
    *name = "Imported";
    return 0;
  };
  ui.askOverwrite = [](void *, const char *) { return 1; };
  ui.showMessage = [](void *c, uint32_t, const char *) { ++*static_cast<uint32_t *>(c); };
  return ui;
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<uint32_t> sizes = {100000, 1000000};
  if (qorBenchInit(argc, argv)) sizes = {10000};
  if (argc > 1) sizes = {(uint32_t)atoi(argv[1])};
  printf("%9s %10s %10s %10s %10s %10s %9s\n", "members", "struct s", "struct MB", "alias s", "alias MB",
         "import s", "messages");
  for (uint32_t size : sizes) {
    GenOptions opt;
    opt.seed = 27;
    opt.members = size;
    opt.attributes = false;
    opt.changeLog = false;
    opt.aliasTables = 1;
    OutlineDocument *doc = generateOutline(opt);
    uint32_t members = 0;
    for (OutlineMember *m = doc->root->firstChild; m; m = outWalkChain(m, doc->root)) members++;

    auto t0 = std::chrono::steady_clock::now();
    std::string structure;
    outWriteStructureText(doc, structure);
    const double structureSeconds = seconds(t0);

    // An alias for every member, written as a file of table "Imported" and read back.
    std::string aliases = "$ALT_NAME  'Imported'\r\n";
    uint32_t n = 0;
    for (OutlineMember *m = doc->root->firstChild; m; m = outWalkChain(m, doc->root))
      if (m->name && m->shareOption != OUT_SHARE_SHARED)
        aliases += std::string("\"") + m->name + "\"   \"Alias " + std::to_string(n++) + "\"\r\n";
    aliases += "$END\r\n";

    uint32_t messages = 0;
    t0 = std::chrono::steady_clock::now();
    OutAliasImportResult result = {};
    const int importStatus = outImportAliasText(doc, aliases.data(), aliases.size(), quietUi(&messages), &result);
    const double importSeconds = seconds(t0);

    t0 = std::chrono::steady_clock::now();
    std::string exported;
    outWriteAliasTableText(doc, result.table, exported);
    const double exportSeconds = seconds(t0);

    printf("%9u %10.3f %10.1f %10.3f %10.1f %10.3f %9u\n", members, structureSeconds,
           structure.size() / 1048576.0, exportSeconds, exported.size() / 1048576.0, importSeconds, messages);
    const bool measured = !structure.empty() && importStatus == 0 && !exported.empty();
    freeGenerated(doc);
    if (!measured) {
      fprintf(stderr, "nothing exported or imported\n");
      return 1;
    }
  }
  return 0;
}
